#pragma once

#include <QStringList>

#include <cstdio>

namespace Zemv {

class CommandLine;
class ServiceManager;

// zemvsetup without a window, for servers without a display:
//   --base DIR --set-account --host H [--port N] [--security starttls|tls|none]
//              [--user U --password-file F] [--ca-file F] [--from ADDR]
//   --base DIR --status
struct SetupCommand {
    enum Kind { Window, SetAccount, Status, Help, Version, Invalid };
    Kind kind = Window;
    QString base;
    QString host;
    int port = 0;
    QString security;
    QString user;
    QString passwordFile;
    QString caFile;
    bool caFileGiven = false;
    QString from; // the account's sender; given empty, it is removed
    bool fromGiven = false;
    QString error;
};

// zemvsetup's options and help.
void declareSetupCommandLine(CommandLine &cl);
// The command a parsed command line asks for (Invalid with the reason).
SetupCommand readSetupCommand(const CommandLine &cl);
// Both in one, for callers without a command line of their own.
SetupCommand parseSetupCommand(const QStringList &arguments);

// Each returns the process exit status and prints to out/err.
int runSetAccount(const SetupCommand &command, FILE *out, FILE *err);
int runStatus(const SetupCommand &command, ServiceManager *manager, FILE *out, FILE *err);

} // namespace Zemv
