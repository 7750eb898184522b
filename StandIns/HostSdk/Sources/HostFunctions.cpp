// The SDK's functions that are no interface operations: the session, the
// utilities and preferences by id, alerts and pointer streams.
#include "CAlert.h"
#include "HostObjects.h"
#include "LedgerCalls.h"
#include "PreferenceUtils.h"
#include "StreamUtil.h"
#include "UtilsBoss.h"

using namespace HostSdk;

namespace {

// Shortcut to the shared host data that every function here reads.
HostState::Data& Host()
{
    return HostState::Get().GetData();
}

}  // namespace

ISession* GetExecutionContextSession()
{
    LedgerRecord record = FunctionRecord("GetExecutionContextSession", ISession::kDefaultIID, "");
    ISession* session = Host().session.get();
    // The switch is consulted even when no session exists, and it counts toward any "@n" in that
    // case too.
    const bool switched = FailureSwitches::Get().HandOutFails(ISession::kDefaultIID);
    record.result = switched ? "null (switched)" : Ledger::Get().NameOf(session);
    Ledger::Get().Record(record);
    return switched ? nullptr : session;  // borrowed: no reference counted
}

IPMUnknown* UtilsBoss::QueryUtils(PMIID interfaceID)
{
    LedgerRecord record = FunctionRecord("UtilsBoss::QueryUtils", interfaceID, IdText(interfaceID));
    HostState::Data& data = Host();
    IPMUnknown* utils = nullptr;
    // Only these three ids have utilities; any other id passes null on to HandOut.
    if (interfaceID == IDocumentUtils::kDefaultIID)
        utils = data.documentUtils.get();
    else if (interfaceID == IShortcutUtils::kDefaultIID)
        utils = data.shortcutUtils.get();
    else if (interfaceID == IModalStateUtils::kDefaultIID)
        utils = data.modalStateUtils.get();
    return HandOut(record, utils, interfaceID);
}

IPMUnknown* QueryPreferences(PMIID interfaceID, IActiveContext* context)
{
    LedgerRecord record =
        FunctionRecord("QueryPreferences", interfaceID,
                       JoinArguments({IdText(interfaceID), Ledger::Get().NameOf(context)}));
    // Only measurement preferences exist; the context is recorded but does not affect the choice.
    IPMUnknown* preferences = nullptr;
    if (interfaceID == IMeasurementPrefs::kDefaultIID)
        preferences = Host().measurementPrefs.get();
    return HandOut(record, preferences, interfaceID);
}

int16_t CAlert::ModalAlert(const PMString& message, const PMString& button1,
                           const PMString& button2, const PMString& button3,
                           int16_t defaultButton, int16_t cancelButton)
{
    LedgerRecord record = FunctionRecord(
        "CAlert::ModalAlert", 0,
        JoinArguments({QuoteText(message), QuoteText(button1), QuoteText(button2),
                       QuoteText(button3), std::to_string(defaultButton),
                       std::to_string(cancelButton)}));
    // A switched alert returns 0 without building the call or running the handler.
    if (FailureSwitches::Get().FunctionFails("CAlert::ModalAlert")) {
        record.result = "0 (switched)";
        Ledger::Get().Record(record);
        return 0;
    }
    // Recorded before the handler runs, so that what the handler does comes
    // after it in the ledger.
    AlertCall call;
    call.message = message;
    call.buttons[0] = button1;
    call.buttons[1] = button2;
    call.buttons[2] = button3;
    call.defaultButton = defaultButton;
    call.cancelButton = cancelButton;
    // Without a handler the alert is scripted and answers 1.
    const HostState::AlertHandler handler = Host().alertHandler;
    record.result = handler ? "shown" : "1 (scripted)";
    Ledger::Get().Record(record);
    if (!handler)
        return 1;
    const int16_t pressed = handler(call);
    // The pressed button is noted after the handler returns, so it appears after anything the
    // handler recorded.
    Ledger::Get().Note("CAlert::ModalAlert", "button " + std::to_string(pressed) + " pressed");
    return pressed;
}

IPMStream* StreamUtil::CreatePointerStreamWrite(char* buffer, int32_t size)
{
    LedgerRecord record = FunctionRecord("StreamUtil::CreatePointerStreamWrite",
                                         IPMStream::kDefaultIID, std::to_string(size));
    // A null buffer or negative size returns null before the switches are consulted, so such calls
    // do not count toward an "@n" switch.
    if (buffer == nullptr || size < 0) {
        record.result = "null";
        Ledger::Get().Record(record);
        return nullptr;
    }
    if (FailureSwitches::Get().HandOutFails(IPMStream::kDefaultIID)) {
        record.result = "null (switched)";
        Ledger::Get().Record(record);
        return nullptr;
    }
    auto* stream = new PointerStreamObject(buffer, size);
    // The stream starts with the one reference recorded here, which the caller holds.
    stream->TakeReference();
    record.reference = 1;
    record.referenceKey = ReferenceKey(IPMStream::kDefaultIID);
    record.result = stream->GetLedgerName();
    Ledger::Get().Record(record);
    return stream;
}
