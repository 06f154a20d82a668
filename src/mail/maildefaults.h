#pragma once

#include <QString>

namespace Zemv {

// The five mail texts the host shares with the library (its defaults block):
// what the mail panel shows when it opens and after an address lookup.
struct MailDefaults {
    QString from;
    QString to;
    QString cc;
    QString bcc;
    QString subject;
};

} // namespace Zemv
