#include "BasicFrameworkSafeInitializer.h"

#include <mutex>

#include "GBasicFrameworkLayer.h"

namespace {

// Constant-initialised, so it is there before any static constructor could
// make a holder, and ThreadSanitizer sees it (Qt's own mutex lives in a
// library it cannot watch).
std::mutex sLayerMutex;

}  // namespace

namespace Quorvel {

BasicFrameworkSafeInitializer::BasicFrameworkSafeInitializer()
{
    std::lock_guard<std::mutex> lock(sLayerMutex);
    mInitialized = GBasicFrameworkLayer::Initialize();
}

BasicFrameworkSafeInitializer::~BasicFrameworkSafeInitializer()
{
    std::lock_guard<std::mutex> lock(sLayerMutex);
    if (mInitialized)
        GBasicFrameworkLayer::Finalize();
}

}  // namespace Quorvel
