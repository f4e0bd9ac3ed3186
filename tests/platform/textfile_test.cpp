#include "platform/Errors.h"
#include "platform/TextFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string readAll(const std::string& path) {
    TTextFile file;
    file.Reset(path);
    std::string out;
    while (!file.Eof())
        out += file.Read();
    file.Close();
    return out;
}

// Returns the text of the error, or "opened" if there was none. A failed Reset must leave the file
// closed.
std::string openError(const std::string& path) {
    TTextFile file;
    try {
        file.Reset(path);
    } catch (const EInOutError& e) {
        EXPECT_FALSE(file.isOpen());
        return e.what();
    }
    return "opened";
}

TEST(TextFile, ReadsEveryByteUpToCtrlZ) {
    TempDir dir;
    // The strings around \x1A are joined from two pieces because a hex escape would swallow the F
    // that follows. The row with a zero byte gives its length, 5, or the string would end at that
    // byte.
    struct Case {
        std::string bytes, expected;
    } cases[] = {
        {"", ""},
        {"FLR flr\r\nF", "FLR flr\r\nF"},
        {std::string("FF\x1A") + "FFFF", "FF"},
        {std::string("\x1A") + "F", ""},
        {std::string("F\0L\xFFR", 5), std::string("F\0L\xFFR", 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(dir.write("f.txt", c.bytes)), c.expected);
}

TEST(TextFile, StreamsAFileLargerThanItsBuffer) {
    TempDir dir;
    std::string bytes;
    // 196625 bytes, no multiple of 65536, so the end falls inside a block of that size.
    for (int i = 0; i < 3 * 65536 + 17; ++i)
        bytes += "FLR\n"[i % 4];
    EXPECT_EQ(readAll(dir.write("big.txt", bytes)), bytes);
}

TEST(TextFile, OpenErrorsCarryTheRuntimeTexts) {
    TempDir dir;
    dir.write("plain.txt", "F");
    EXPECT_EQ(openError(dir.path("missing.txt")), "File not found");
    EXPECT_EQ(openError(dir.path("no-such-folder/a.txt")), "Invalid filename");
    EXPECT_EQ(openError(dir.path("plain.txt/a.txt")), "Invalid filename");
    EXPECT_EQ(openError(dir.path("")), "Access denied"); // the folder itself
    EXPECT_EQ(openError(""), "File not found");
}

TEST(TextFile, UnreadableFileIsAccessDenied) {
    // File permissions do not stop root, so the open would succeed.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const std::string p = dir.write("secret.txt", "F");
    chmod(p.c_str(), 0);
    EXPECT_EQ(openError(p), "Access denied");
}

TEST(TextFile, BackslashesSeparateFoldersWhenNoSuchNameExists) {
    TempDir dir;
    mkdir(dir.path("sub").c_str(), 0755);
    dir.write("sub/a.txt", "FL");
    // The name holds a backslash, an ordinary character in a Linux file name, and no file is
    // called "sub\a.txt", so it is read as sub/a.txt.
    std::string p = dir.path("sub") + "\\a.txt";
    EXPECT_EQ(readAll(p), "FL");
    // A name that really has a backslash is opened as it is.
    dir.write("odd\\name.txt", "R");
    EXPECT_EQ(readAll(dir.path("odd\\name.txt")), "R");
}

TEST(TextFile, NonAsciiPathsOpen) {
    TempDir dir;
    EXPECT_EQ(readAll(dir.write("kôň žltý.txt", "F")), "F");
}

TEST(TextFile, ReadingAClosedFileIsAnError) {
    TTextFile file;
    EXPECT_THROW(file.Eof(), EInOutError);
}

} // namespace

TEST(TextFile, ALineEndsAtLfCrLfAndALoneCr) {
    TempDir dir;
    const std::string file = dir.write("lines.txt", "a\nb\r\nc\rd\r\r\ne");
    struct Case {
        std::uint64_t offset, line;
    };
    for (const Case c : {Case{0, 1}, Case{2, 2}, Case{3, 2}, Case{5, 3}, Case{7, 4}, Case{9, 5},
                         Case{10, 6}, Case{11, 6}})
        EXPECT_EQ(lineOfOffset(file, c.offset), c.line) << c.offset;
}
