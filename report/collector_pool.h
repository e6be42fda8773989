#pragma once

// The grid's name for the process's kept threads (threads/worker_pool.h).

#include "threads/worker_pool.h"

namespace report {

using CollectorPool = threads::WorkerPool;

} // namespace report
