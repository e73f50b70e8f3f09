/*
 * Geometry checks for screen layouts, with failure messages that name the offending control. They
 * compare geometry(), which is relative to a widget's parent, so the controls and the area
 * compared must share one coordinate system.
 */
#include "layout_checks.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace vexar::test {

QString describe(const QWidget* control) {
    const auto* label = qobject_cast<const QLabel*>(control);
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    const QString text = label ? label->text() : button ? button->text() : control->objectName();
    const QRect frame = control->geometry();
    return QStringLiteral("%1 '%2' at %3,%4 %5×%6")
        .arg(QString::fromLatin1(control->metaObject()->className()), text)
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

void verifyWhollyInside(const QList<QWidget*>& controls, const QRect& area) {
    for (const QWidget* control : controls) {
        // QVERIFY2 returns from this helper alone when it fails; the calling test goes on unless
        // it checks for the failure itself.
        QVERIFY2(control->isVisible(), qPrintable(describe(control) + QStringLiteral(" is hidden")));
        QVERIFY2(area.contains(control->geometry()),
                 qPrintable(describe(control) + QStringLiteral(" is not wholly on the display")));
    }
}

void verifyClear(const QList<QWidget*>& first, const QList<QWidget*>& second) {
    for (qsizetype i = 0; i < first.size(); ++i) {
        // Starting at i + 1 tests each pair once and never a control against itself.
        for (qsizetype j = i + 1; j < first.size(); ++j) {
            QVERIFY2(!first[i]->geometry().intersects(first[j]->geometry()),
                     qPrintable(describe(first[i]) + QStringLiteral(" overlaps ") + describe(first[j])));
        }
        for (const QWidget* other : second) {
            // Touching edges pass: a control at x 0 with width 10 does not intersect one at x 10.
            QVERIFY2(!first[i]->geometry().intersects(other->geometry()),
                     qPrintable(describe(first[i]) + QStringLiteral(" overlaps ") + describe(other)));
        }
    }
}

QList<QRect> placesOf(const QWidget* screen, const QList<const QWidget*>& except) {
    QList<QRect> places;
    for (const QWidget* child : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // An excepted child leaves an empty rectangle, so the other places keep their indexes and
        // two lists can be compared directly.
        places << (except.contains(child) ? QRect() : child->geometry());
    }
    return places;
}

}  // namespace vexar::test
