#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailureSwitches.h"
#include "FactoryList.h"
#include "HostState.h"
#include "Ledger.h"

// Every test starts with an empty ledger, a fresh host and no switches.
class HostSdkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostSdk::FailureSwitches::Get().Clear();
        // The host's objects are made anew after the ledger is cleared, so
        // that their names count from 1 in every test.
        HostSdk::HostState::Get();
        HostSdk::Ledger::Get().Clear();
        HostSdk::HostState::Get().Reset();
    }
    void TearDown() override { HostSdk::FailureSwitches::Get().Clear(); }

    static HostSdk::LedgerRecord LastRecord()
    {
        const auto records = HostSdk::Ledger::Get().GetRecords();
        return records.empty() ? HostSdk::LedgerRecord() : records.back();
    }
    static HostSdk::DocumentDescription Document(const std::string& name, ClassID unit = 4609)
    {
        HostSdk::DocumentDescription document;
        document.name = name;
        document.unit = unit;
        return document;
    }
};
