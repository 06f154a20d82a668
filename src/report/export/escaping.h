#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Zemv::Escaping {

// Text and attribute values for HTML: & < > " ' as references; control
// characters other than tab and line breaks dropped (no browser shows them).
QString html(QStringView text);

// Text and attribute values for XML 1.0: & < > " ' as references; characters
// XML 1.0 cannot carry at all (most controls, lone surrogates, U+FFFE/FFFF)
// dropped; CR LF and lone CR become LF. With lineBreaksAsReferences, LF is
// written as &#10; so that it survives attribute normalisation.
QString xml(QStringView text, bool lineBreaksAsReferences = false);

// Text for RTF (7-bit): \ { } escaped, tab as \tab, line breaks as \line,
// every non-ASCII character as \uN followed by the fallback '?' (one per UTF-16
// unit, so characters outside the BMP are two \u pairs, as RTF readers expect).
QByteArray rtf(QStringView text);

} // namespace Zemv::Escaping
