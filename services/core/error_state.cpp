/*
 * Holds the per-thread error texts and the process-wide start-up code, with the formatting that
 * fills them.
 */
#include "services/core/error_state.h"

#include <cstdio>

thread_local BoundedText<kErrorMessageSize> ErrorMessage;
thread_local BoundedText<kLibraryErrorMessageSize> LibraryErrorMessage;
thread_local int32_t OutOfMemoryFlag;
int32_t BuiltinErrorCode;

bool ErrorFail(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    ErrorMessage.VPrintf(format, ap);
    va_end(ap);
    return false;
}

void BoundedFormatInto(char* out, size_t n, const char* format, va_list ap) {
    int r = vsnprintf(out, n, format, ap);
    // After an encoding error the buffer's content is unspecified, so it becomes an empty string.
    if (r < 0) out[0] = 0;
}
