#include "report/row_collector.h"

namespace report {

unsigned defaultCollectorThreads()
{
    return threads::usableCpusAtStart();
}

} // namespace report
