/*
 * Appends threads to the caller's vector under one mask guard; if a start throws, those already
 * running stay there and the exception's text is returned.
 */
#include "start_workers.h"

#include <exception>

#include "worker_signals.h"

namespace tasks {

std::string startWorkers(std::vector<std::thread>& workers, int count,
                         const std::function<void(int worker)>& body) {
  const WorkerSignalMask mask;
  try {
    for (int worker = 1; worker <= count; ++worker) workers.emplace_back(body, worker);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace tasks
