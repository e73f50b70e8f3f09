/*
 * Runs a command-line tool to its end and picks values out of the text it prints; the page count
 * is one such value, turned into a number.
 */
#include "pdf_reading.h"

#include <QProcess>
#include <QRegularExpression>

namespace vexar::test {

using namespace Qt::StringLiterals;

QString toolOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfInfoField(const QString& pdf, const QString& field) {
    // Escaping makes the field name match literally, and multiline mode ties ^ and $ to single
    // lines, so "Pages:   12" yields "12".
    const QRegularExpressionMatch match =
        QRegularExpression(u"^%1:\\s+(.*)$"_s.arg(QRegularExpression::escape(field)),
                           QRegularExpression::MultilineOption)
            .match(toolOutput(u"pdfinfo"_s, {pdf}));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

int pdfPageCount(const QString& pdf) {
    bool read = false;
    const int pages = pdfInfoField(pdf, u"Pages"_s).toInt(&read);
    return read ? pages : -1;
}

}  // namespace vexar::test
