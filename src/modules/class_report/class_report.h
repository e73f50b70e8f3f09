#pragma once

#include <QIODevice>
#include <QString>

#include "summary/report_document.h"

// The report module's entry point: writes the report as a PDF on A4 pages to `out` (see report_pages.h
// for what stands where). Leaves a sentence in `error` when it cannot.
extern "C" void vexarWriteClassReport(const vexar::ReportDocument& report, QIODevice& out, QString& error);
using WriteClassReportFunction = decltype(&vexarWriteClassReport);
