/*
 * Caps Qt's global thread pool at two threads and lets an idle one end after two seconds.
 */
#include "app/toolkit_threads.h"

#include <QThreadPool>

namespace vexar {

namespace {

constexpr int kToolkitThreads = 2;
constexpr int kIdleMilliseconds = 2000;

}  // namespace

void limitToolkitThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(kToolkitThreads);
    pool->setExpiryTimeout(kIdleMilliseconds);
}

}  // namespace vexar
