#pragma once

// The real windows the typing benchmarks type into: one shown Form1 for
// each number of generated records, made at its first use and kept for the
// rest of the run, owned by the program's fixture.
//
//   bench::GeneratedWindows windows;
//   form1::Form1& window = windows.holding(1'000'000);

#include "bench/window_peers.h"
#include "form1/form1.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

namespace bench {

class GeneratedWindows {
public:
    /// The window holding `records` generated records, every one shown.
    form1::Form1& holding(std::int64_t records)
    {
        std::unique_ptr<form1::Form1>& window = m_windows[records];
        if (!window) {
            window = std::make_unique<form1::Form1>(reportRegistry());
            window->show();
            window->generateRecords(records);
            window->waitForLoad();
            if (shownRows(*window) != records)
                std::fprintf(stderr, "the window shows %d of %lld records\n", shownRows(*window),
                    static_cast<long long>(records));
        }
        return *window;
    }

private:
    std::map<std::int64_t, std::unique_ptr<form1::Form1>> m_windows;
};

} // namespace bench
