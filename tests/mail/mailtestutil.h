#pragma once

#include <mail/mailmessage.h>
#include <report/preparation/preparedreport.h>

#include <QString>
#include <QStringList>

// Shared pieces of the outbox tests.
namespace MailTest {

// A one-page report with a title, a few lines and a picture (so the HTML
// attachment brings a JPEG beside it).
void buildReport(Zemv::PreparedReport *report);

// A message to the crew with PDF and HTML marked.
Zemv::MailMessage sampleMessage();

// Names of the entries in a folder, sorted.
QStringList entries(const QString &folder);

// What is wrong with a message folder that has a header, or empty when it
// is complete: the header reads back with its keys, the body and every
// listed attachment are there and whole (a PDF ends with its trailer, an
// HTML page with its closing tag, pictures are readable), and no temporary
// file is left.
QString incompleteReason(const QString &messageFolder, const QString &expectedBody);

} // namespace MailTest
