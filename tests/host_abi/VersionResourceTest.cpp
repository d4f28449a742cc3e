// KDJ.dll's version resource read back as Windows reads it for a file's
// properties: through version.dll's GetFileVersionInfo and VerQueryValue. The
// fixed part carries the project's version as four numbers, the strings name
// the file, its product, its description and the versions in words: the
// file's in four numbers as the fixed part, the product's as released.

#include <string.h>

#include "tests/host_abi/Suite.h"
#include "test_support/WindowsHeaders.h"

namespace {

// The file version a file's properties show: the project's version in four
// numbers, the missing ones 0 (1.0.0 is 1.0.0.0).
struct FileVersion {
    WORD Numbers[4] = {};
    char Text[24] = {};
};
// Read and written digit by digit: the host's runtime as this suite imports
// it has no formatted input or output.
FileVersion FileVersionOf(const char* version) {
    FileVersion file;
    for (int i = 0; i < 4 && *version != '\0'; ++i, version += *version == '.') {
        for (; *version >= '0' && *version <= '9'; ++version) {
            file.Numbers[i] = static_cast<WORD>(file.Numbers[i] * 10 + (*version - '0'));
        }
    }
    char* text = file.Text;
    for (int i = 0; i < 4; ++i) {
        char digits[6];
        int count = 0;
        for (unsigned number = file.Numbers[i]; count == 0 || number > 0; number /= 10) {
            digits[count++] = static_cast<char>('0' + number % 10);
        }
        while (count > 0) {
            *text++ = digits[--count];
        }
        *text++ = i < 3 ? '.' : '\0';
    }
    return file;
}
const FileVersion Expected = FileVersionOf(KDJ_VERSION);

constexpr DWORD HighLow(WORD high, WORD low) { return static_cast<DWORD>(high) << 16 | low; }

// The block's value at PATH, or null.
const void* Query(const void* block, const char* path, UINT* length) {
    void* value = nullptr;
    *length = 0;
    return VerQueryValueA(block, path, &value, length) ? value : nullptr;
}

// The strings a file's properties show, in the table of U.S. English in UTF-16.
#define ENGLISH_STRINGS "\\StringFileInfo\\040904B0\\"
struct ExpectedString {
    const char* Path;
    const char* Value;
};
const ExpectedString Strings[] = {
    {ENGLISH_STRINGS "FileDescription", KDJ_DESCRIPTION},
    {ENGLISH_STRINGS "FileVersion", Expected.Text},
    {ENGLISH_STRINGS "ProductName", "KDJ"},
    {ENGLISH_STRINGS "ProductVersion", KDJ_VERSION},
    {ENGLISH_STRINGS "OriginalFilename", "KDJ.dll"},
    {ENGLISH_STRINGS "InternalName", "KDJ"},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        printf("usage: version_resource_test KDJ.DLL\n");
        return 2;
    }
    Suite suite;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &handle);
    static char block[8192];
    if (!suite.Expect(size > 0 && size <= sizeof block && GetFileVersionInfoA(argv[1], 0, size, block),
                      "the DLL has no version resource that fits the test's buffer")) {
        return suite.Close();
    }

    suite.Run("TheFixedPartCarriesTheProjectsVersion", [&] {
        UINT length = 0;
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(block, "\\", &length));
        if (!suite.Expect(fixed != nullptr && length == sizeof *fixed, "no VS_FIXEDFILEINFO")) {
            return;
        }
        suite.Expect(fixed->dwSignature == 0xFEEF04BD && fixed->dwStrucVersion == 0x10000, "signature and layout");
        const DWORD most = HighLow(Expected.Numbers[0], Expected.Numbers[1]);
        const DWORD least = HighLow(Expected.Numbers[2], Expected.Numbers[3]);
        suite.Expect(fixed->dwFileVersionMS == most && fixed->dwFileVersionLS == least, "file version");
        suite.Expect(fixed->dwProductVersionMS == most && fixed->dwProductVersionLS == least, "product version");
        suite.Expect((fixed->dwFileFlags & fixed->dwFileFlagsMask) == 0, "flagged as a debug, patched or pre-release build");
        suite.Expect(fixed->dwFileOS == VOS_NT_WINDOWS32 && fixed->dwFileType == VFT_DLL, "not a Windows NT DLL");
    });

    suite.Run("TheStringsNameTheFileAndItsVersion", [&] {
        UINT length = 0;
        const auto* translation = static_cast<const WORD*>(Query(block, "\\VarFileInfo\\Translation", &length));
        suite.Expect(translation != nullptr && length >= 4 && translation[0] == 0x0409 && translation[1] == 1200,
                     "the strings are not declared as U.S. English in UTF-16");
        for (const ExpectedString& expected : Strings) {
            const char* value = static_cast<const char*>(Query(block, expected.Path, &length));
            if (!suite.Expect(value != nullptr && strcmp(value, expected.Value) == 0, expected.Path)) {
                printf("  is \"%s\", expected \"%s\"\n", value ? value : "(none)", expected.Value);
            }
        }
    });
    return suite.Close();
}
