/*
 * Starts and stops the core framework layer under a shared lock, with a reference count. Only the
 * first Initialize brings up the system layer, the platform layer and then the core services in a
 * fixed order. Only the Finalize that matches it tears them down again. A start that fails
 * part-way runs the undo of every step already begun, newest first, and rethrows. Each stop step
 * runs through GRunStopStep with a shared exception_ptr, which is rethrown after the whole list if
 * it holds a failure.
 */
#include "GBasicFrameworkCoreLayer.h"

#include <exception>
#include <iterator>

#include "GASCIIEncoding.h"
#include "GAllocator.h"
#include "GAllocatorIdler.h"
#include "GDateTime.h"
#include "GDefaultProgressCenter.h"
#include "GException.h"
#include "GFileSystemBase.h"
#include "GFileType.h"
#include "GFrameworkStatics.h"
#include "GIPCManager.h"
#include "GIdleTimeManager.h"
#include "GInStreamTokenizer.h"
#include "GLanguageInfoCache.h"
#include "GMacExpertEncoding.h"
#include "GMacRomanEncoding.h"
#include "GMutexLocker.h"
#include "GPDFDocEncoding.h"
#include "GPreferences.h"
#include "GProgressCenter.h"
#include "GShMemID.h"
#include "GSignalBase.h"
#include "GStandardEncoding.h"
#include "GStopSteps.h"
#include "GStringPool.h"
#include "GStringPoolDataStruct.h"
#include "GStringPoolSupport.h"
#include "GTrace.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GUnitSupport.h"
#include "GUserMessageHandler.h"
#include "GWinAnsiEncoding.h"
#include "PSystem.h"
#include "PWin32FileSystemImp.h"
#include "PWin32PlatformLayer.h"

// Count of Initialize calls not yet matched by Finalize; the shown code reads and changes it only
// under the core layer lock.
int32_t GBasicFrameworkCoreLayer::sInitialized = 0;

namespace {

// The names of English that the language information shows.
const GStringPoolDataStruct cCoreTexts[] = {
    {921032, "English"},
    {921033, "English"},
};

// Preferences that cannot be written at shut-down do not stop it.
void FinalizePreferences()
{
    try {
        GPreferences::Finalize();
    } catch (const GException&) {
    }
}

void ReleaseIdler()
{
    // Passing null makes SetInstance delete the current idler.
    GAllocatorIdler::SetInstance(nullptr);
}

// Pairs a start function with the function that undoes it. StartCore runs the starts forward and,
// on a throw, the undos backward.
struct Step {
    void (*start)();
    void (*undo)();
};

}  // namespace

bool GBasicFrameworkCoreLayer::Initialize()
{
    // The whole start runs under the lock, so concurrent callers wait until the first one has
    // finished.
    GMutexLocker locker(GFrameworkStatics::CoreLayerLock());
    // Post-increment: the first caller sees 0 and does the work, while later callers only count.
    // Every failure path below resets the count to 0 so that a later call tries again.
    if (sInitialized++ > 0)
        return true;
    try {
        // A false return unwinds whatever already started and reports failure without throwing.
        if (!PSystem::Initialize()) {
            sInitialized = 0;
            return false;
        }
        if (!PWin32PlatformLayer::Initialize()) {
            PSystem::Finalize();
            sInitialized = 0;
            return false;
        }
    } catch (...) {
        // Runs whichever start threw, including PSystem::Initialize itself, and then rethrows the
        // original exception.
        PSystem::Finalize();
        sInitialized = 0;
        throw;
    }
    try {
        StartCore();
    } catch (...) {
        // StartCore has already undone its own steps, so only the two layers remain. Their
        // failures go into ignored and are dropped, which leaves the StartCore exception as the
        // one that propagates.
        std::exception_ptr ignored;
        GRunStopStep(&PWin32PlatformLayer::Finalize, ignored);
        GRunStopStep(&PSystem::Finalize, ignored);
        sInitialized = 0;
        throw;
    }
    return true;
}

void GBasicFrameworkCoreLayer::StartCore()
{
    // Undos run in the reverse of this order. The singletons' undo releases the idler first,
    // because InitializeSingletons made it and FinalizeSingletons never touches it.
    const Step steps[] = {
        {&GUnicodeEncoding::Initialize, &GUnicodeEncoding::Finalize},
        {&GInStreamTokenizer::Initialize, &GInStreamTokenizer::Finalize},
        {&GSignalBase::Initialize, &GSignalBase::Finalize},
        {&GStringPoolSupport::Initialize, &GStringPoolSupport::Finalize},
        {&InitializeSingletons, [] {
             ReleaseIdler();
             FinalizeSingletons();
         }},
        {&InitializeStrings, &FinalizeStrings},
        {&GPreferences::Initialize, &FinalizePreferences},
        {&GFileType::Initialize, &GFileType::Finalize},
        {&GIdleTimeManager::Initialize, &GIdleTimeManager::Finalize},
        {&GShMemID::Initialize, &GShMemID::Finalize},
        {&GIPCManager::Initialize, &GIPCManager::Finalize},
        {&GUserMessageHandler::Initialize, &GUserMessageHandler::Finalize},
    };
    size_t started = 0;
    try {
        // A step that throws may have done part of its work: its own undo
        // runs too, as every undo copes with a partial start.
        for (const Step& step : steps) {
            // Incremented before start() is called, which is what puts the throwing step's own
            // undo into the loop below.
            ++started;
            step.start();
        }
    } catch (...) {
        std::exception_ptr ignored;
        // Newest first. For example, a throw in the GPreferences step leaves started at 7, so the
        // undos run from FinalizePreferences back to GUnicodeEncoding::Finalize.
        while (started > 0)
            GRunStopStep(steps[--started].undo, ignored);
        throw;
    }
}

void GBasicFrameworkCoreLayer::Finalize()
{
    GMutexLocker locker(GFrameworkStatics::CoreLayerLock());
    std::exception_ptr failure;
    // Post-decrement: only the call that takes the count from 1 to 0 stops the core. An unmatched
    // Finalize drives the count below 0, and the next check clamps it back to 0.
    if (sInitialized-- == 1) {
        try {
            StopCore();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (sInitialized < 0)
        sInitialized = 0;
    // Runs on every Finalize, counted or not, while the lock is still held. A StopCore failure is
    // held in failure and rethrown only after this.
    GAllocator::GetInstance().ReleaseFreeLists(-1);
    if (failure)
        std::rethrow_exception(failure);
}

void GBasicFrameworkCoreLayer::StopCore()
{
    // Not a plain reverse of StartCore. Preferences stop before the idle time and file type steps,
    // and the idler is released apart from the other singletons. Strings and singletons go only
    // after string pool support, signals and the tokenizer. GUnicodeEncoding::Finalize is reached
    // through FinalizeSingletons.
    static void (*const steps[])() = {
        &GUserMessageHandler::Finalize,
        &GIPCManager::Finalize,
        &GShMemID::Finalize,
        &FinalizePreferences,
        &GIdleTimeManager::Finalize,
        &GFileType::Finalize,
        &GFileSystemBase<PWin32FileSystemImp>::RemoveAllSpecialPaths,
        &ReleaseIdler,
        &GStringPoolSupport::Finalize,
        &GSignalBase::Finalize,
        &GInStreamTokenizer::Finalize,
        &FinalizeStrings,
        &FinalizeSingletons,
        &PWin32PlatformLayer::Finalize,
        &PSystem::Finalize,
    };
    std::exception_ptr firstFailure;
    for (void (*step)() : steps)
        GRunStopStep(step, firstFailure);
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

int32_t GBasicFrameworkCoreLayer::GetInitializeCount()
{
    // Locked so that the count is never read in the middle of an Initialize or Finalize.
    GMutexLocker locker(GFrameworkStatics::CoreLayerLock());
    return sInitialized;
}

void GBasicFrameworkCoreLayer::InitializeSingletons()
{
    // Made first; ReleaseIdler, not FinalizeSingletons, deletes it.
    GAllocatorIdler::SetInstance(new GAllocatorIdler);
    // Standard and MacExpert look glyph names up in the Unicode singleton.
    GASCIIEncoding::SetInstance(new GASCIIEncoding);
    GMacRomanEncoding::SetInstance(new GMacRomanEncoding);
    GPDFDocEncoding::SetInstance(new GPDFDocEncoding);
    // Must stay above the MacExpert and Standard lines.
    GUnicodeEncoding::SetInstance(new GUnicodeEncoding);
    GMacExpertEncoding::SetInstance(new GMacExpertEncoding);
    GStandardEncoding::SetInstance(new GStandardEncoding);
    GUTF8Encoding::SetInstance(new GUTF8Encoding);
    GWinAnsiEncoding::SetInstance(new GWinAnsiEncoding);
    GProgressCenter::SetInstance(new GDefaultProgressCenter);
    GTrace::SetInstance(new GTrace);
}

void GBasicFrameworkCoreLayer::FinalizeSingletons()
{
    GTrace::SetInstance(nullptr);
    GProgressCenter::SetInstance(nullptr);
    // Runs while every encoding instance still exists, before any of them is cleared.
    GUnicodeEncoding::Finalize();
    GWinAnsiEncoding::SetInstance(nullptr);
    GUTF8Encoding::SetInstance(nullptr);
    GUnicodeEncoding::SetInstance(nullptr);
    GStandardEncoding::SetInstance(nullptr);
    GPDFDocEncoding::SetInstance(nullptr);
    GMacRomanEncoding::SetInstance(nullptr);
    GMacExpertEncoding::SetInstance(nullptr);
    GASCIIEncoding::SetInstance(nullptr);
}

void GBasicFrameworkCoreLayer::InitializeStrings()
{
    GStringPool::Initialize();
    GLanguageInfoCache::SetInstance(new GLanguageInfoCache);
    GDateTime::Initialize();
    GUnitSupport::Initialize();
    GException::Initialize();
    // Registers cCoreTexts for enUS under the WinAnsi encoding name. The count comes from
    // std::size, so adding entries to the table needs no other change.
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cCoreTexts,
                                          int32_t(std::size(cCoreTexts)), false);
}

void GBasicFrameworkCoreLayer::FinalizeStrings()
{
    // The pool goes even when the language cache cannot write its file.
    try {
        GLanguageInfoCache::SetInstance(nullptr);
    } catch (...) {
        // If GStringPool::Finalize itself throws here, its exception replaces the cache's.
        GStringPool::Finalize();
        throw;
    }
    GStringPool::Finalize();
}
