/*
 * Checks the parser that turns the text of a .def file into cleaned lines and answers lookups on
 * them. TPParseStream reads a stream into one block of zero-terminated lines and notes which of
 * them are group headers. A test then selects a group, which sets groupStart, cursor and
 * endOfGroup, and the getters look for a key there and convert its value. When the key is missing
 * they leave their outputs alone. The language prefix is global and is taken over when a parser is
 * made, so it has to be set before parsing.
 */
#include "services/text/parser.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "services/core/error_state.h"
#include "services/text/stream.h"
#include "tests/support/def_text.h"
#include "tests/support/stream_source.h"
#include "tests/support/temp_dir.h"

namespace {

// The lines point into the parser's text block; copying them to strings makes them comparable by
// content.
std::vector<std::string> Lines(const TextParser* p) {
    return std::vector<std::string>(p->lines.begin(), p->lines.end());
}

// Tells a missing key from one with an empty value, which comes back as "". The lookup also moves
// the parser's cursor, which RepeatedKeysAndTheCursor relies on.
std::string Value(TextParser* p, const char* key) {
    const char* v = TPGetValue(p, key);
    return v ? v : "<absent>";
}

class ParserTest : public TempDirTest {
protected:
    // The language is global, so a prefix set by one test would otherwise change the group lookups
    // of the next.
    void TearDown() override { TPSetLanguage(nullptr); }
};

TEST_F(ParserTest, CleaningKeepsOnlyTheTextOfEachLine) {
    // A zero byte ends its line but not the text: "ab", zero, "cd" gives "ab", and "ef" on the
    // next line is still read. That string needs its length of 8, since a plain literal would stop
    // at the zero. Two bytes of a byte order mark are not a mark and stay as text.
    struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"  a = 1  \t\n\t\tb=2\r\n", {"a = 1", "b=2"}},
        {"; whole comment\n\n   \n\t\r\nx", {"x"}},
        {"name = \"a;b\"  ; comment\n", {"name = \"a"}},  // the comment cut ignores quotes
        {"\xEF\xBB\xBFk = v\n\xEF\xBB\xBFk2\n", {"k = v", "\xEF\xBB\xBFk2"}},  // only a leading mark goes
        {"\xEF\xBB", {"\xEF\xBB"}},
        {std::string("ab\0cd\nef", 8), {"ab", "ef"}},
        {"[Head]  ; c\n[Bad\n[x] y]\n", {"[Head]", "[Bad", "[x] y]"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TextParserPtr p = ParseDefText(c.text);
        ASSERT_TRUE(p);
        EXPECT_EQ(Lines(p.get()), c.lines) << c.text;
        EXPECT_EQ(p->lineCount, int32_t(c.lines.size()));
    }
    TextParserPtr p = ParseDefText("[A]\n[Bad\n[B] c]\n[C ]\n");
    EXPECT_EQ(p->groups, (std::vector<int32_t>{0, 2, 3}));
    // The address works out to the byte after the last line's terminating zero. The end marker
    // lies there, in the same block as the lines.
    EXPECT_STREQ(p->textBlock + strlen(p->lines.back()) + (p->lines.back() - p->textBlock) + 1, "[TPEnd]");
}

TEST_F(ParserTest, EveryLineEndAndStreamKindParsesAlike) {
    // Builds the same content with the given line ending. It has a byte order mark, comments, a
    // blank line and no ending on the last line, none of which may show in the result.
    auto build = [](DefText::Ending e) {
        return DefText()
            .WithEnding(e)
            .Bom()
            .Line("top = 1")
            .Group("Info")
            .KeyComment("name", "\"Vexa\"", 20, "shown")
            .Blank()
            .CommentAt(7, "indented")
            .Group("Data")
            .Key("life", "1000")
            .NoFinalEnding()
            .str();
    };
    const std::vector<std::string> want = {"top = 1", "[Info]", "name = \"Vexa\"", "[Data]", "life = 1000"};
    for (auto e : {DefText::Ending::kLf, DefText::Ending::kCrLf, DefText::Ending::kCr}) {
        for (StreamSource src : kAllStreamSources) {
            StreamPtr s = OpenStreamOver(src, build(e));
            ASSERT_TRUE(s);
            TextParserPtr p(TPParseStream(s.get(), 0));
            ASSERT_TRUE(p) << StreamSourceName(src);
            EXPECT_EQ(Lines(p.get()), want) << StreamSourceName(src) << " ending " << int(e);
            EXPECT_EQ(p->groupCount, 2);
            // The stream size counts the raw bytes, including the mark and the comments that
            // cleaning removes.
            EXPECT_EQ(p->streamSize, int64_t(build(e).size()));
        }
    }
}

// A stream of kind file over a pipe: its size cannot be known before it is read.
StreamPtr PipeStreamOver(const std::string& bytes, std::thread* writer) {
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    *writer = std::thread([fd = fds[1], bytes] {
        // A write to a pipe may take fewer bytes than offered, so the loop goes on from where the
        // last one stopped.
        for (size_t done = 0; done < bytes.size();) {
            ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        // Closing the write end is what gives the reader its end of file; without it the parser
        // would wait for more bytes.
        close(fd);
    });
    // Zeroed memory leaves the fields not set below at zero or null.
    auto* s = static_cast<MFstream*>(calloc(1, sizeof(MFstream)));
    s->kind = kMFfile;
    // The FILE takes over the read end of the pipe, so closing it also closes the descriptor.
    s->file = fdopen(fds[0], "rb");
    return StreamPtr(s);
}

TEST_F(ParserTest, LargeTextsReadAlikeFromEveryKind) {
    DefText t;
    for (int i = 0; i < 12000; ++i) {
        std::string name = "G";
        name += std::to_string(i);
        t.Group(name).Key("k", std::to_string(i));
    }
    const std::string text = t.str();
    ASSERT_GT(text.size(), 150000u);  // past the first read block of a stream of unknown size
    std::vector<std::string> want;
    // The first stream kind supplies the expected lines and the later ones are compared with them.
    // The counts are fixed: 12000 groups of a header and one key make 24000 lines. Reading the
    // last group shows that the end of the text arrived whole.
    auto check = [&](MFstream* s, const char* what) {
        // The second argument of 1 asks for the raw lines as well, which are counted below.
        TextParserPtr p(TPParseStream(s, 1));
        ASSERT_TRUE(p) << what;
        if (want.empty()) want = Lines(p.get());
        EXPECT_EQ(Lines(p.get()), want) << what;
        EXPECT_EQ(p->lineCount, 24000);
        EXPECT_EQ(p->rawLines->count, 24000);
        int32_t k = 0;
        TPSelectGroup(p.get(), "G11999");
        EXPECT_EQ(TPGetInt(p.get(), "k", &k), 1);
        EXPECT_EQ(k, 11999);
    };
    // The temporary stream lives until the end of the full expression, so the pointer from get()
    // holds for the whole call.
    for (StreamSource src : kAllStreamSources) check(OpenStreamOver(src, text).get(), StreamSourceName(src));
    std::thread writer;
    // The text is larger than a pipe usually holds, so it has to be written from a second thread
    // while the parser reads.
    StreamPtr pipeStream = PipeStreamOver(text, &writer);
    ASSERT_TRUE(pipeStream && pipeStream->file);
    check(pipeStream.get(), "pipe");
    // A std::thread that is still joinable when destroyed ends the program, so it is joined here.
    writer.join();
}

// Bytes that cost no memory until written: untouched pages of an anonymous map.
struct ZeroPages {
    explicit ZeroPages(size_t n) : size(n) {
        void* m = mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // mmap reports failure as MAP_FAILED, which is not null; turning it into null lets the
        // test check the pointer.
        data = m == MAP_FAILED ? nullptr : m;
    }
    ~ZeroPages() {
        if (data) munmap(data, size);
    }
    void* data;
    size_t size;
};

TEST_F(ParserTest, OneSizeLimitForEveryStreamKind) {
    constexpr int64_t kLimit = int64_t(1) << 30;
    // Past the limit: refused as memory running out, from a file (a sparse one,
    // refused before it is read) as from a memory block.
    {
        FILE* f = fopen("big.def", "wb");
        ASSERT_TRUE(f);
        // ftruncate sets the size without writing data, so the file has a length of 1 GB plus one
        // byte but takes hardly any disk space.
        ASSERT_EQ(ftruncate(fileno(f), kLimit + 1), 0);
        fclose(f);
        // The flag is global and may still be set from before, so it is cleared ahead of each
        // attempt.
        OutOfMemoryFlag = 0;
        EXPECT_EQ(TPLoadFile("big.def"), nullptr);
        EXPECT_EQ(OutOfMemoryFlag, 1);
    }
    ZeroPages pages(size_t(kLimit) + 1);
    ASSERT_TRUE(pages.data);
    // One mapping serves both sizes. The limit itself is accepted and one byte more is refused.
    for (int64_t size : {kLimit + 1, kLimit}) {
        MFstream* s = MFopenMem(pages.data, size_t(size));
        OutOfMemoryFlag = 0;
        TextParserPtr p(TPParseStream(s, 0));
        // The stream can go before the parser is looked at, because the parser holds its own copy
        // of the text.
        MFclose(s);
        if (size > kLimit) {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(OutOfMemoryFlag, 1);
        } else {
            ASSERT_TRUE(p);  // zero bytes only: no lines, and offsets still fit
            EXPECT_EQ(p->lineCount, 0);
            EXPECT_STREQ(p->textBlock, "[TPEnd]");
        }
    }
}

TEST_F(ParserTest, ParsesFromTheStreamPosition) {
    std::string text = "skip me\nk = v\n";
    MFstream* s = MFopenMem(text.data(), text.size());
    // Eight bytes are "skip me" and its line end, so parsing starts at "k = v".
    MFseek(s, 8, 0);
    TextParserPtr p(TPParseStream(s, 0));
    MFclose(s);
    EXPECT_EQ(Lines(p.get()), (std::vector<std::string>{"k = v"}));
}

TEST_F(ParserTest, LongLinesSplitWithoutOverrunningTheBlock) {
    // Lines of many split pieces used to need more room than size + 16.
    for (size_t length : {4094u, 4095u, 4096u, 8190u, 8191u, 40000u}) {
        DefText t;
        for (int i = 0; i < 30; ++i) t.Line(std::string(length, char('a' + i % 26)));
        TextParserPtr p = ParseDefText(t.NoFinalEnding().str());
        ASSERT_TRUE(p);
        // This rounds length / 4095 up: 4095 gives 1 piece, 4096 gives 2 and 8191 gives 3.
        size_t pieces = (length + 4094) / 4095;
        ASSERT_EQ(size_t(p->lineCount), 30 * pieces) << length;
        size_t total = 0;
        for (const char* l : p->lines) {
            EXPECT_LE(strlen(l), 4095u);
            total += strlen(l);
        }
        // Adding up the pieces shows that no character is lost or doubled at a split.
        EXPECT_EQ(total, 30 * length);
    }
    // A piece is cleaned as a line of its own: here the second piece is a key.
    std::string text = "; " + std::string(4093, 'c') + "life = 5\n";
    // "; " and 4093 letters fill the first piece of 4095 exactly, so the comment ends there and
    // "life = 5" starts the second piece.
    TextParserPtr p = ParseDefText(text);
    EXPECT_EQ(Value(p.get(), "life"), "5");
}

TEST_F(ParserTest, GroupMatching) {
    std::string text = DefText()
                           .Group("Info] x")
                           .Key("k", "first")
                           .Group(" Info ")
                           .Group("Info 2")
                           .Group("Info")
                           .Key("k", "dup")
                           .str();
    TextParserPtr p = ParseDefText(text);
    struct {
        const char* name;
        const char* k;  // value of k in the selected group, null when not found
    } cases[] = {{"info", "first"}, {"INFO", "first"},    {"Info 2", "<absent>"}, {" Info ", "<absent>"},
                 {"Inf", nullptr},  {"Info] x", "first"}, {"", nullptr}};
    for (const auto& c : cases) {
        int32_t off = TPFindGroup(p.get(), c.name);
        if (!c.k) {
            EXPECT_EQ(off, -1) << c.name;
            continue;
        }
        ASSERT_GE(off, 0) << c.name;
        // The returned offset is that of the line after the header, the one groupStart counts to.
        EXPECT_EQ(p->textBlock + off, p->lines[size_t(p->groupStart)]);
        EXPECT_EQ(Value(p.get(), "k"), c.k) << c.name;
    }
    // A header that lacks its "]" ends the group above and cannot be selected.
    p = ParseDefText(DefText().Group("A").Key("a", "1").UnclosedHeader("Notes").Key("b", "2").str());
    EXPECT_EQ(TPFindGroup(p.get(), "Notes"), -1);
    ASSERT_GE(TPFindGroup(p.get(), "A"), 0);
    EXPECT_EQ(Value(p.get(), "a"), "1");
    EXPECT_EQ(Value(p.get(), "b"), "<absent>");
    // A header on the last line: an empty group whose offset is the end marker's.
    p = ParseDefText("k=1\n[Last]\n");
    int32_t off = TPFindGroup(p.get(), "last");
    ASSERT_GE(off, 0);
    EXPECT_STREQ(p->textBlock + off, "[TPEnd]");
    EXPECT_EQ(p->endOfGroup, 1);
    EXPECT_EQ(Value(p.get(), "k"), "<absent>");
}

TEST_F(ParserTest, LanguagePrefixIsTriedFirst) {
    TPSetLanguage("jap");  // only three characters count
    std::string both =
        DefText().Group("Info").Key("n", "plain").LangGroup("jap", "Info").Key("n", "local").str();
    std::string plain = DefText().Group("Info").Key("n", "plain").str();
    TextParserPtr p = ParseDefText(both);
    EXPECT_STREQ(p->languagePrefix, "jap");
    // TPSelectGroup looks for the group with the language prefix first and takes the plain one
    // when there is none, as the text without a "jap" group shows below.
    ASSERT_GE(TPSelectGroup(p.get(), "info"), 0);
    EXPECT_EQ(Value(p.get(), "n"), "local");
    ASSERT_GE(TPFindGroup(p.get(), "Info"), 0);  // never applies the prefix
    EXPECT_EQ(Value(p.get(), "n"), "plain");
    p = ParseDefText(plain);
    ASSERT_GE(TPSelectGroup(p.get(), "Info"), 0);
    EXPECT_EQ(Value(p.get(), "n"), "plain");

    TPSetLanguage(nullptr);
    // The text is parsed again because the parser above still has the "jap" prefix.
    p = ParseDefText(both);
    ASSERT_GE(TPSelectGroup(p.get(), "Info"), 0);
    EXPECT_EQ(Value(p.get(), "n"), "plain");
    // A parser keeps the prefix it was made with.
    TPSetLanguage("ja");
    EXPECT_STREQ(p->languagePrefix, "");
}

TEST_F(ParserTest, KeyMatching) {
    // The key ends at a blank, a tab or "=", so "pos.x" and "position" are other keys. A bare
    // "pos" is no key at all, yet "pos\tx" counts as one with an empty value. The value starts
    // after the first "=", so later ones belong to it.
    struct {
        const char* line;
        const char* value;  // for the key pos
    } cases[] = {
        {"pos = 10,20", "10,20"},  {"pos=10,20", "10,20"},       {"POS\t= 10,20", "10,20"},
        {"pos.x = 3", "<absent>"}, {"pos", "<absent>"},          {"pos\tx", ""},
        {"pos = a = b", "a = b"},  {"position = 1", "<absent>"}, {"pos =", ""},
    };
    for (const auto& c : cases) {
        TextParserPtr p = ParseDefText(std::string("[G]\n") + c.line + "\n");
        TPFindGroup(p.get(), "G");
        EXPECT_EQ(Value(p.get(), "pos"), c.value) << c.line;
    }
}

TEST_F(ParserTest, RepeatedKeysAndTheCursor) {
    TextParserPtr p = ParseDefText("above = 0\n[G]\nk = 1\nx = 9\nk = 2\n[H]\nk = 3\n");
    EXPECT_EQ(Value(p.get(), "above"), "0");  // keys before the first header are readable
    EXPECT_EQ(Value(p.get(), "k"), "<absent>");
    TPFindGroup(p.get(), "G");
    EXPECT_EQ(Value(p.get(), "k"), "1");
    EXPECT_EQ(p->cursor, 3);
    const char* second = TPGetNextValue(p.get(), "k");
    ASSERT_TRUE(second);
    EXPECT_STREQ(second, "2");
    // "k = 2" is the last line before "[H]", so reading it sets endOfGroup. The k of group H is
    // out of reach.
    EXPECT_EQ(p->endOfGroup, 1);
    EXPECT_EQ(TPGetNextValue(p.get(), "k"), nullptr);
    // The search for a key line starts at the top of the group, not at the cursor, which is past x
    // by now. It returns an index into lines.
    EXPECT_EQ(TPFindKeyLine(p.get(), "x"), 3);
    EXPECT_EQ(TPFindKeyLine(p.get(), "none"), -1);
    TPRewindGroup(p.get());
    EXPECT_EQ(p->cursor, 2);
    EXPECT_EQ(p->endOfGroup, 0);
    EXPECT_EQ(TPGetNextValue(p.get(), "x"), std::string("9"));
    EXPECT_EQ(TPGetNextValue(p.get(), "x"), nullptr);
    EXPECT_EQ(p->cursor, 4);  // a miss leaves the cursor
    // A group written twice: only the first copy is ever read.
    p = ParseDefText("[G]\na = 1\n[G]\na = 2\nb = 3\n");
    TPSelectGroup(p.get(), "G");
    EXPECT_EQ(Value(p.get(), "a"), "1");
    EXPECT_EQ(Value(p.get(), "b"), "<absent>");
}

TEST_F(ParserTest, AbsentKeysLeaveOutputsUntouched) {
    TextParserPtr p = ParseDefText("[G]\nk = 5\n");
    TPSelectGroup(p.get(), "G");
    int32_t i = 77;
    float f = 7.5f;
    std::string s = "keep";
    int32_t a = 1, b = 2;
    char word[8] = "keep";
    // A return of 0 leaves the output as it was, so a caller can store a default first and then
    // read the key over it.
    EXPECT_EQ(TPGetInt(p.get(), "none", &i), 0);
    EXPECT_EQ(TPGetFloat(p.get(), "none", &f), 0);
    EXPECT_EQ(TPGetString(p.get(), "none", &s), 0);
    EXPECT_EQ(TPScan(p.get(), "none", "%i,%i", &a, &b), 0);
    EXPECT_EQ(TPScan(p.get(), "none", "%s", word), 0);
    EXPECT_EQ(TPGetStringAlloc(p.get(), "none"), nullptr);
    // Cleared first, so that the message checked below can come only from TPRequireString.
    ErrorMessage.Clear();
    EXPECT_EQ(TPRequireString(p.get(), "name", 48, &s), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Cannot find parameter: name");
    EXPECT_EQ(i, 77);
    EXPECT_EQ(f, 7.5f);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_STREQ(word, "keep");

    // Empty text still gives a parser, one without lines or groups in which each lookup fails in
    // its usual way.
    p = ParseDefText("");
    EXPECT_EQ(p->lineCount, 0);
    EXPECT_EQ(p->groupCount, 0);
    EXPECT_EQ(TPGetInt(p.get(), "k", &i), 0);
    EXPECT_EQ(TPFindGroup(p.get(), "G"), -1);
    EXPECT_EQ(TPNextGroup(p.get()), nullptr);
    EXPECT_EQ(TPFirstLine(p.get()), nullptr);
    EXPECT_EQ(TPCountGroups(p.get(), ""), 0);
}

TEST_F(ParserTest, IntAndFloatValues) {
    // Integers are read as decimal, stop at the first other character and are held within the
    // 32-bit range: "0x10" gives 0 and "010" gives 10. Floats follow strtod, so "0x10" gives 16
    // and a value too large for a float becomes infinity. Text without a number gives 0.
    struct {
        const char* text;
        int32_t i;
        float f;
    } cases[] = {
        {"3.7", 3, 3.7f},
        {"abc", 0, 0.0f},
        {"  -12x", -12, -12.0f},
        {"+5", 5, 5.0f},
        {"1.9", 1, 1.9f},
        {"99999999999", INT32_MAX, 99999999999.0f},
        {"-99999999999", INT32_MIN, -99999999999.0f},
        {"0x10", 0, 16.0f},
        {"", 0, 0.0f},
        {"1e999", 1, INFINITY},
        {"-1e39", -1, -INFINITY},
        {"010", 10, 10.0f},
    };
    for (const auto& c : cases) {
        TextParserPtr p = ParseDefText(std::string("v = ") + c.text + "\n");
        int32_t i = -7;
        float f = -7;
        // The result is 1 even for "abc" or an empty value: it says that the key exists, not that
        // its value is a number.
        EXPECT_EQ(TPGetInt(p.get(), "v", &i), 1);
        EXPECT_EQ(TPGetFloat(p.get(), "v", &f), 1);
        EXPECT_EQ(i, c.i) << c.text;
        EXPECT_EQ(f, c.f) << c.text;
    }
}

TEST_F(ParserTest, ScanIntegerLists) {
    // The return value counts the stored targets, not how far the scan came. In ",5" the first
    // field is empty and keeps -1, the comma still matches and 5 goes to b, so the count is 1.
    // Blanks before a number are skipped but not those before a comma, so "10 ,20" ends after 10.
    // Unlike in scanf, %i reads "010" as decimal 10.
    struct {
        const char* text;
        const char* format;
        int count;
        int32_t a, b;
    } cases[] = {
        {"10, 20", "%i,%i", 2, 10, 20},
        {"10,20", "%i,%i", 2, 10, 20},
        {"10 ,20", "%i,%i", 1, 10, -1},
        {"5,", "%i,%i", 1, 5, -1},
        {"", "%i,%i", 0, -1, -1},
        {"1,2,3", "%i,%i", 2, 1, 2},
        {"7", "%i,%i", 1, 7, -1},
        {"010", "%i", 1, 10, -1},
        {",5", "%i,%i", 1, -1, 5},
        {"ff, 17", "%x,%o", 2, 255, 15},
        {"3 4", "%d %d", 2, 3, 4},
        {"3    4", "%d %d", 2, 3, 4},
        {"-1", "%u", 1, -1, -1},
        {"4294967295", "%lu", 1, -1, -1},
        {"99999999999", "%ld", 1, INT32_MAX, -1},
        {"x", "%d", 0, -1, -1},
        {"5", "", 0, -1, -1},
        {"5%", "%d%%", 1, 5, -1},
        {"1;2", "%d,%d", 1, 1, -1},
        {"1,2", "%d,%d%d", 2, 1, 2},
    };
    for (const auto& c : cases) {
        int32_t a = -1, b = -1;
        EXPECT_EQ(TPScanValues(c.text, c.format, &a, &b), c.count) << c.text << " " << c.format;
        EXPECT_EQ(a, c.a) << c.text << " " << c.format;
        EXPECT_EQ(b, c.b) << c.text << " " << c.format;
    }
    // More conversions than targets: the scan stops at the first one without.
    int32_t only = 0;
    EXPECT_EQ(TPScanValues("1,2", "%d,%d", &only), 1);
    EXPECT_EQ(TPScanValues("1", "%d"), 0);
}

TEST_F(ParserTest, ScanOtherConversions) {
    float f1 = 0, f2 = 0;
    EXPECT_EQ(TPScanValues("1.5, -2e1", "%f,%g", &f1, &f2), 2);
    EXPECT_EQ(f1, 1.5f);
    EXPECT_EQ(f2, -20.0f);
    double d = 0;
    EXPECT_EQ(TPScanValues("0.1", "%lg", &d), 1);
    EXPECT_EQ(d, 0.1);
    uint32_t u = 0;
    EXPECT_EQ(TPScanValues("-2", "%u", &u), 1);
    // The bits of -2 are stored unchanged, which as an unsigned value is 2 to the power of 32,
    // minus 2.
    EXPECT_EQ(u, 0xFFFFFFFEu);
    char c = 0;
    int32_t n = 0;
    EXPECT_EQ(TPScanValues("A,3", "%c,%i", &c, &n), 2);
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(n, 3);

    // Words never write past their array; a width or a std::string does the rest.
    char small[4] = "zzz";
    std::string word;
    // small has room for "abc" and its zero, so the first %s stops there. The next one goes on
    // with "def" in the same word, not with "ghi".
    EXPECT_EQ(TPScanValues("  abcdef ghi", "%s%s", small, &word), 2);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(word, "def");
    char wide[16];
    EXPECT_EQ(TPScanValues("abcdef", "%2s%s", wide, &word), 2);
    EXPECT_STREQ(wide, "ab");
    EXPECT_EQ(word, "cdef");
    // Blanks alone hold no word, so nothing is stored or counted.
    EXPECT_EQ(TPScanValues("   ", "%s", &word), 0);

    // A target of another type stores nothing, but the text is still read past.
    float wrong = 9;
    int32_t after = 0;
    EXPECT_EQ(TPScanValues("4,5", "%d,%d", &wrong, &after), 1);
    EXPECT_EQ(wrong, 9.0f);
    EXPECT_EQ(after, 5);
    // Conversions the engine never writes end the scan.
    EXPECT_EQ(TPScanValues("1 2", "%d %p", &after, &n), 1);
    EXPECT_EQ(TPScanValues("12", "%3d", &after), 0);
}

TEST_F(ParserTest, ScanThroughTheParser) {
    TextParserPtr p = ParseDefText("[G]\nv = 1,2,3\nw = 7\n");
    TPSelectGroup(p.get(), "G");
    int32_t a = 0, b = 0;
    // The format has two conversions, so the third value of v is not read.
    EXPECT_EQ(TPScan(p.get(), "v", "%i,%i", &a, &b), 2);
    EXPECT_EQ(b, 2);
    b = -1;
    EXPECT_EQ(TPScan(p.get(), "w", "%i,%i", &a, &b), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -1);
}

TEST_F(ParserTest, Unquote) {
    // Text counts as quoted when it has at least two characters and both the first and the last
    // are quotes; otherwise it stays unchanged and the result is 0. Escapes are resolved only in
    // quoted text.
    struct {
        std::string in;
        int quoted;
        std::string out;
    } cases[] = {
        {"\"abc\"", 1, "abc"},
        {"\"\"", 1, ""},
        {"\"", 0, "\""},
        {"abc", 0, "abc"},
        {"\"abc", 0, "\"abc"},
        {"\"a\\\"b\\\\c\"", 1, "a\"b\\c"},
        {"\"\\n\\t\\r\\a\\b\\f\\v\\'\\?\"", 1, "\n\t\r\a\b\f\v'?"},
        {"\"x\\qy\"", 1, "xy"},     // an unknown escape drops both characters
        {"\"end\\\"", 1, "end\""},  // a backslash before the closing quote makes it a quote
        {"\"\\\"", 1, "\""},
        {"\"a;b", 0, "\"a;b"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(TPUnquote(&s), c.quoted) << c.in;
        EXPECT_EQ(s, c.out) << c.in;
        // The second overload edits a char buffer in place, so it gets a writable copy with a
        // terminating zero. Both overloads must agree.
        std::vector<char> buf(c.in.begin(), c.in.end());
        buf.push_back(0);
        EXPECT_EQ(TPUnquote(buf.data()), c.quoted);
        EXPECT_EQ(std::string(buf.data()), c.out);
    }
}

TEST_F(ParserTest, StringGetters) {
    std::string longValue(600, 'q');
    TextParserPtr p =
        ParseDefText("name = \"Vexa Ra\"\nlong = " + longValue + "\nq = \"a;b\"\nesc = \"x\\ty\"\n");
    std::string s;
    EXPECT_EQ(TPGetString(p.get(), "name", &s), 1);
    EXPECT_EQ(s, "\"Vexa Ra\"");  // as written
    EXPECT_EQ(TPGetString(p.get(), "long", &s), 1);
    // TPGetString stops at 511 characters, here out of 600.
    EXPECT_EQ(s, longValue.substr(0, 511));
    EXPECT_EQ(TPRequireString(p.get(), "name", 48, &s), 1);
    EXPECT_EQ(s, "Vexa Ra");
    // Unquoted before the cut: no opening quote is left behind.
    EXPECT_EQ(TPRequireString(p.get(), "name", 4, &s), 1);
    EXPECT_EQ(s, "Vexa");
    // The limit counts characters without a terminator: "Vexa Ra" has 7 and fits a limit of 7
    // whole.
    EXPECT_EQ(TPRequireString(p.get(), "name", 7, &s), 1);
    EXPECT_EQ(s, "Vexa Ra");
    EXPECT_EQ(TPRequireString(p.get(), "q", 48, &s), 1);
    EXPECT_EQ(s, "\"a");  // the comment cut took the closing quote
    // This getter removes the quotes and resolves the escapes. Its result comes from malloc and
    // belongs to the caller, who has to free it.
    char* alloc = TPGetStringAlloc(p.get(), "esc");
    ASSERT_TRUE(alloc);
    EXPECT_STREQ(alloc, "x\ty");
    free(alloc);
}

TEST_F(ParserTest, GroupWalksAndLineWalks) {
    std::string text = DefText()
                           .Line("pre")
                           .Group("Begin Action 10")
                           .Line("0,0, 0,0, 5")
                           .Line("Clsn2: 1")
                           .Group("Statedef 200")
                           .Group("begin action 20")
                           .Line("1,0, 0,0, -1")
                           .str();
    TextParserPtr p = ParseDefText(text);
    // TPNextGroup steps to the group after currentGroup. A parser starts at 0, so without the -1
    // the walk would miss the first group.
    p->currentGroup = -1;
    std::vector<std::string> headers;
    while (const char* h = TPNextGroup(p.get())) headers.emplace_back(h);
    EXPECT_EQ(headers,
              (std::vector<std::string>{"[Begin Action 10]", "[Statedef 200]", "[begin action 20]"}));
    // After the last group the index stays at 3, one past the end, so further calls keep returning
    // null.
    EXPECT_EQ(p->currentGroup, 3);
    EXPECT_EQ(TPNextGroup(p.get()), nullptr);

    // Indexes count from 0, so with three groups 3 is already out of range, as is -1.
    EXPECT_EQ(TPGroupByIndex(p.get(), 3), -1);
    EXPECT_EQ(TPGroupByIndex(p.get(), -1), -1);
    ASSERT_GE(TPGroupByIndex(p.get(), 0), 0);
    std::vector<std::string> lines;
    for (const char* l = TPFirstLine(p.get()); l; l = TPNextLine(p.get())) lines.emplace_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"0,0, 0,0, 5", "Clsn2: 1"}));
    ASSERT_GE(TPGroupByIndex(p.get(), 1), 0);
    EXPECT_EQ(TPFirstLine(p.get()), nullptr);  // empty group

    // The count goes by the start of the name and ignores case, so both spellings of "begin
    // action" are found. An empty start matches all three groups.
    EXPECT_EQ(TPCountGroups(p.get(), "begin action "), 2);
    EXPECT_EQ(TPCountGroups(p.get(), "STATEDEF "), 1);
    EXPECT_EQ(TPCountGroups(p.get(), ""), 3);
    // Counting leaves the group fields on the last group but the index where it was.
    EXPECT_EQ(p->currentGroup, 1);
    EXPECT_EQ(p->groupStart, 6);

    // Before any group is selected, walks and getters see the lines above the first header.
    p = ParseDefText(text);
    EXPECT_STREQ(TPFirstLine(p.get()), "pre");
    EXPECT_EQ(TPNextLine(p.get()), nullptr);
    EXPECT_STREQ(TPNextGroup(p.get()), "[Statedef 200]");  // the current group starts at 0
}

TEST_F(ParserTest, SharedRecordsFreeTheTextOnce) {
    TextParserPtr p = ParseDefText("[G]\nk = v\n");
    auto* copy = new TextParser(*p);
    // The copy points to the same text and the same counter. Whoever copies the record has to
    // count it, or the first TPFree would release text that the copy still uses.
    ++*copy->sharedCount;
    // release() takes the record away from the smart pointer, which would otherwise free it a
    // second time.
    TPFree(p.release());
    TPSelectGroup(copy, "G");
    EXPECT_EQ(Value(copy, "k"), "v");
    TPFree(copy);  // the leak checker holds the rest
    TPFree(nullptr);
}

TEST_F(ParserTest, LoadFile) {
    // MFerror is global, so it is reset to make sure that the failed open sets it.
    MFerror = 0;
    EXPECT_EQ(TPLoadFile("chars/none.def"), nullptr);
    EXPECT_EQ(MFerror, kMFerrOpen);
    WriteFile("Chars/VEX/Vex.Def", "[Info]\nname = \"vex\"\n");
    // The path differs from the file written above in case and uses backslashes, and it must still
    // find the file.
    TextParserPtr p(TPLoadFile("chars\\vex\\vex.def"));
    ASSERT_TRUE(p);
    // TPLoadFile does not keep raw lines.
    EXPECT_EQ(p->rawLines, nullptr);
    TPSelectGroup(p.get(), "info");
    EXPECT_EQ(Value(p.get(), "name"), "\"vex\"");
}

}  // namespace
