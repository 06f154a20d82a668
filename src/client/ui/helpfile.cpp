/*
 * Turns a help context number or a keyword into a manual page through HelpTopics and opens it in
 * HelpViewer.
 */
#include "helpfile.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"

namespace Zemv {
namespace HelpFile {

void showTopic(int topic, QWidget *parent)
{
    HelpViewer::showPage(HelpTopics::pageForTopic(topic), parent);
}

void showTopic(const QString &topic, QWidget *parent)
{
    HelpViewer::showPage(HelpTopics::pageForName(topic), parent);
}

} // namespace HelpFile
} // namespace Zemv
