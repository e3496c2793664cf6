/*
 * Keeps one process-wide backend behind a mutex: SetProgramBackend replaces it, and ProgramBackend
 * returns it, building a hidapi backend on the first call when none was set.
 */
#include "device/ProgramBackend.h"

#include <mutex>

#include "device/HidapiBackend.h"

namespace zq {
namespace {

std::mutex g_mutex;
std::shared_ptr<HidBackend> g_backend;

}  // namespace

void SetProgramBackend(std::shared_ptr<HidBackend> backend) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_backend = std::move(backend);
}

std::shared_ptr<HidBackend> ProgramBackend() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // A later SetProgramBackend affects only later callers; earlier callers keep the instance they
  // already hold through shared ownership.
  if (!g_backend) g_backend = std::make_shared<HidapiBackend>();
  return g_backend;
}

}  // namespace zq
