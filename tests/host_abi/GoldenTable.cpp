/*
 * Parses a text table into bars, one row per line, and stops at the first malformed row; bars must
 * be empty on entry, because row numbers are checked against its size.
 */
#include "tests/host_abi/GoldenTable.h"

#include <stdio.h>
#include <stdlib.h>

bool ReadGoldenTable(const char* path, host_std::GrowableArray<GoldenBar>& bars) {
    FILE* const file = fopen(path, "r");
    if (file == nullptr) {
        printf("cannot open %s\n", path);
        return false;
    }
    char line[512];
    bool good = true;
    while (good && fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == '#' || line[0] == '\n') {
            continue;
        }
        // The bar's number, then nine doubles in hexadecimal.
        char* field = line;
        const unsigned long long bar = strtoull(field, &field, 10);
        std::uint64_t values[9];
        for (std::uint64_t& value : values) {
            char* end = nullptr;
            value = strtoull(field, &end, 16);
            // Without digits strtoull leaves end at field, and good stays false from then on.
            good = good && end != field;
            field = end;
        }
        // Rows must run 0, 1, 2 without gaps: the third is accepted only as bar 2.
        good = good && bar == bars.size();
        bars.push_back(GoldenBar{values[0], values[1], values[2], {values[3], values[4], values[5]},
                                 {values[6], values[7], values[8]}});
    }
    fclose(file);
    if (!good || bars.empty()) {
        printf("%s: not a table of bars\n", path);
        return false;
    }
    return true;
}
