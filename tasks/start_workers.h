// The one way the program starts a worker thread: with the worker signal
// mask, and with word of why the system would not start one.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tasks {

// Starts workers running body(1) .. body(count) and adds them to
// `workers`, stopping at the first the system refuses. Returns why it
// refused, in the system's words; empty when all started.
std::string startWorkers(std::vector<std::thread>& workers, int count,
                         const std::function<void(int worker)>& body);

}  // namespace tasks
