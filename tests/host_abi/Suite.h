#pragma once

#include <stdio.h>

// The host-ABI suite's own checks; no test framework is built for this ABI.
// Each case runs in turn, a failed check names its case and goes on, and the
// closing line counts the cases that passed and failed.
class Suite {
public:
    template <class Case>
    void Run(const char* name, Case&& body) {
        name_ = name;
        failures_ = 0;
        body();
        if (failures_ == 0) {
            ++passed_;
            printf("[ OK ] %s\n", name);
        } else {
            ++failed_;
            printf("[FAIL] %s\n", name);
        }
    }

    // Returns ok, so that a case can stop where going on makes no sense.
    bool Expect(bool ok, const char* what) {
        if (!ok) {
            ++failures_;
            printf("  %s: %s\n", name_, what);
        }
        return ok;
    }

    int Close() const {
        printf("%d passed, %d failed\n", passed_, failed_);
        return failed_ == 0 ? 0 : 1;
    }

private:
    const char* name_ = "";
    int failures_ = 0;
    int passed_ = 0;
    int failed_ = 0;
};
