// Work put off until the window's first frame: run once, after the frame, in the order asked for.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "app/first_frame.h"

class FirstFrameTest : public QObject {
    Q_OBJECT
  private slots:
    // Both rows expect the same outcome; they differ in which widget does the painting.
    void runsAfterTheFirstPaintInTheOrderAskedFor_data() {
        QTest::addColumn<bool>("coveredByChild");
        QTest::newRow("the window paints itself") << false;
        QTest::newRow("a screen covers the window") << true;
    }

    void runsAfterTheFirstPaintInTheOrderAskedFor() {
        QFETCH(bool, coveredByChild);
        QWidget window;
        window.resize(200, 150);
        if (coveredByChild) {
            auto* screen = new QWidget(&window);
            // An opaque child over the whole window lets Qt leave out painting the window beneath
            // it. Work tied only to the window's own paint event could then wait forever.
            screen->setAttribute(Qt::WA_OpaquePaintEvent);
            screen->setAutoFillBackground(true);
            screen->resize(window.size());
        }
        QStringList ran;
        for (const char* name : {"report", "grab", "sound"}) {
            vexar::afterFirstFrame(&window, [&ran, name] { ran << QString::fromLatin1(name); });
        }
        // The window is not shown yet, so a turn of the event loop must not set the work off.
        QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(ran.size(), 3);
        QCOMPARE(ran, (QStringList{"report", "grab", "sound"}));

        // Later frames run nothing again.
        window.repaint();
        // The second pass gives work queued during the first a chance to run and be noticed.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(ran.size(), 3);
    }

    void workAskedForAfterTheFrameWaitsForTheNext() {
        QWidget window;
        window.resize(200, 150);
        int first = 0;
        int second = 0;
        // The inner request is made while the outer work is running, and must not join the batch
        // in progress.
        vexar::afterFirstFrame(&window, [&] {
            ++first;
            vexar::afterFirstFrame(&window, [&] { ++second; });
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(first, 1);
        QCOMPARE(second, 0);
        // A further frame is forced, and only this one may release the inner work.
        window.repaint();
        QTRY_COMPARE(second, 1);
        QCOMPARE(first, 1);
    }

    void aStepThatClosesTheWindowEndsTheRest() {
        auto* window = new QWidget;
        window->resize(200, 150);
        QStringList ran;
        // The window is on the heap because this step deletes it. The step still waiting must go
        // with it, and nothing may touch the window afterwards.
        vexar::afterFirstFrame(window, [&ran, window] {
            ran << QStringLiteral("close");
            delete window;
        });
        vexar::afterFirstFrame(window, [&ran] { ran << QStringLiteral("after"); });
        window->show();
        QTRY_COMPARE(ran, QStringList{QStringLiteral("close")});
        QCoreApplication::processEvents();
        QCOMPARE(ran, QStringList{QStringLiteral("close")});
    }
};

QTEST_MAIN(FirstFrameTest)
#include "test_first_frame.moc"
