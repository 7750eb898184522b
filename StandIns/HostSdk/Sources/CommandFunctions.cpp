// The SDK's command and database functions: the PDF export command is made,
// run and described in the ledger here.
#include "CmdUtils.h"
#include "HostObjects.h"
#include "IDataBase.h"
#include "LedgerCalls.h"

using namespace HostSdk;

ICommand* CmdUtils::CreateCommand(ClassID commandClass)
{
    LedgerRecord record =
        FunctionRecord("CmdUtils::CreateCommand", ICommand::kDefaultIID, IdText(commandClass));
    if (FailureSwitches::Get().FunctionFails("CmdUtils::CreateCommand"))
        return Finish<ICommand*>(record, nullptr, "null (switched)");
    if (commandClass != kPDFExportCmdBoss)
        return Finish<ICommand*>(record, nullptr, "null");
    auto& commands = HostState::Get().GetData().commands;
    commands.emplace_back(new PdfExportCommand());
    // The hand-out counts the plug-in's reference; the host's list holds the
    // command until every face was given back.
    auto* command = static_cast<ICommand*>(HandOut(record, commands.back()->GetCommandFace(),
                                                   ICommand::kDefaultIID));
    if (command == nullptr)
        commands.pop_back();  // a switch on the hand-out: nobody holds it
    return command;
}

ErrorCode CmdUtils::ProcessCommand(ICommand* command)
{
    LedgerRecord record = FunctionRecord("CmdUtils::ProcessCommand", ICommand::kDefaultIID,
                                         Ledger::Get().NameOf(command));
    if (FailureSwitches::Get().FunctionFails("CmdUtils::ProcessCommand"))
        return Finish(record, kFailure, "kFailure (switched)");
    const auto* object = dynamic_cast<const CommandObject*>(static_cast<IPMUnknown*>(command));
    if (object == nullptr)
        return Finish(record, kFailure, "kFailure: no command");
    std::string reason;
    if (!object->GetCommand().Process(reason))
        return Finish(record, kFailure, "kFailure: " + reason);
    return Finish(record, kSuccess, "kSuccess");
}

IDataBase* GetDataBase(const IPMUnknown* object)
{
    LedgerRecord record =
        FunctionRecord("GetDataBase", IDataBase::kDefaultIID, Ledger::Get().NameOf(object));
    if (FailureSwitches::Get().FunctionFails("GetDataBase"))
        return Finish<IDataBase*>(record, nullptr, "null (switched)");
    const DocumentObject* document = DocumentOf(object);
    IDataBase* dataBase = document != nullptr ? document->GetDataBase() : nullptr;
    // Borrowed, as the session: no reference counted.
    return Finish(record, dataBase, Ledger::Get().NameOf(dataBase));
}
