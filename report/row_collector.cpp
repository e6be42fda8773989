#include "report/row_collector.h"

namespace report {

unsigned defaultCollectorThreads()
{
    static const unsigned threads = std::max(std::thread::hardware_concurrency(), 1u);
    return threads;
}

} // namespace report
