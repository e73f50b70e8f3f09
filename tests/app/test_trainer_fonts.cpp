// The trainer's font configuration, made current before the application starts, as the program does.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include "app/trainer_fonts.h"
#include "engine/controls.h"

class TrainerFontsTest : public QObject {
    Q_OBJECT
  private slots:
    void screenFontsAreTheTrainerFace_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("labels") << 9.75 << true;
        QTest::newRow("text boxes") << 16.5 << false;
        QTest::newRow("targets") << 36.0 << false;
    }

    void screenFontsAreTheTrainerFace() {
        QFETCH(double, points);
        QFETCH(bool, bold);
        const QFont font = vexar::arialFont(points, bold);
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(info.bold(), bold);
        QCOMPARE(info.pixelSize(), font.pixelSize());
        const QFontMetrics metrics(font);
        for (const QChar letter : QStringLiteral("ЖЁжёQz№1")) {
            QVERIFY2(metrics.inFont(letter), qPrintable(QString(letter)));
        }
    }

    void defaultFontIsTheTrainerFace() {
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    }

    void systemFontListIsNotRead() {
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(QStringLiteral("Liberation Sans")));
        // Besides the faces of the trainer's folder, only the toolkit's own generic names are listed.
        const QStringList generic = {QStringLiteral("Monospace"), QStringLiteral("Sans Serif"),
                                     QStringLiteral("Serif")};
        for (const QString& family : families) {
            QVERIFY2(family.startsWith(QStringLiteral("Liberation")) || generic.contains(family),
                     qPrintable(family));
        }
    }
};

int main(int argc, char* argv[]) {
    vexar::useTrainerFonts();
    QApplication app(argc, argv);
    TrainerFontsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_trainer_fonts.moc"
