#include "modules/class_report/class_report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "modules/class_report/report_pages.h"

namespace {

constexpr int kResolution = 300;  // dots per inch on the page
constexpr double kMarginMm = 15;

}  // namespace

Q_DECL_EXPORT void vexarWriteClassReport(const vexar::ReportDocument& report, QIODevice& out,
                                         QString& error) {
    QPdfWriter writer(&out);
    writer.setResolution(kResolution);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("vexar"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("PDF не удалось начать");
        return;
    }
    vexar::drawReportPages(report, writer, painter);
    if (!painter.end()) {
        error = QStringLiteral("PDF не удалось дописать");
    }
}
