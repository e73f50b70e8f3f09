#pragma once

#include <QString>
#include <QStringList>

namespace vexar::test {

// Reading a PDF back as a person would see it, through poppler's tools (pdfinfo, pdftotext).

// What a tool printed; the test stops when the tool cannot be run or fails.
QString toolOutput(const QString& tool, const QStringList& arguments);

// What pdfinfo says under `field` ("Pages", "Title", "Page size"), or an empty string.
QString pdfInfoField(const QString& pdf, const QString& field);

int pdfPageCount(const QString& pdf);

}  // namespace vexar::test
