// The shared error state that loaders write when they fail. Per thread, because
// characters can load on the pre-caching thread while the main thread runs.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>

// vsnprintf that never fails silently into garbage: an encoding error gives "".
void BoundedFormatInto(char* out, size_t n, const char* format, va_list ap);

// A fixed-size text that truncates instead of overrunning. Content paths and
// expression texts end up here, so every write is bounded.
template <size_t N>
struct BoundedText {
    static constexpr size_t kCapacity = N;  // including the terminating zero
    char text[N];
    size_t length;

    const char* c_str() const { return text; }
    std::string_view view() const { return std::string_view(text, length); }
    bool empty() const { return length == 0; }
    void Clear() {
        text[0] = 0;
        length = 0;
    }
    void Set(std::string_view s) {
        Clear();
        Append(s);
    }
    void Append(std::string_view s) {
        size_t room = N - 1 - length;
        size_t n = s.size() < room ? s.size() : room;
        for (size_t i = 0; i < n; ++i) text[length + i] = s[i];
        length += n;
        text[length] = 0;
    }
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, format);
        VPrintf(format, ap);
        va_end(ap);
    }
    void AppendPrintf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, format);
        AppendVPrintf(format, ap);
        va_end(ap);
    }
    // The arguments may point into this text itself: format into a temporary first.
    void VPrintf(const char* format, va_list ap) {
        char tmp[N];
        BoundedFormatInto(tmp, N, format, ap);
        Set(tmp);
    }
    void AppendVPrintf(const char* format, va_list ap) {
        char tmp[N];
        BoundedFormatInto(tmp, N, format, ap);
        Append(tmp);
    }
};

constexpr size_t kErrorMessageSize = 1024;
constexpr size_t kLibraryErrorMessageSize = 512;

// Loaders write or append their failure text; callers up the chain append context.
extern thread_local BoundedText<kErrorMessageSize> ErrorMessage;
// The expression compiler and the low-level loaders write this one.
extern thread_local BoundedText<kLibraryErrorMessageSize> LibraryErrorMessage;
// Set by every failed allocation that reports itself; never cleared.
extern thread_local int32_t OutOfMemoryFlag;
// Start-up failure code: 1 fonts, 2 sound, 3 graphics, 4 video mode; 0 none.
extern int32_t BuiltinErrorCode;

// A loader's failure in one line: the reason into ErrorMessage, false back.
bool ErrorFail(const char* format, ...) __attribute__((format(printf, 1, 2)));
