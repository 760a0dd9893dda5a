// Paints the stream list screen by screen through 5,000 entries and prints the time per full
// screen. Entries carry their tags in memory (no files), pictures are shared scaled images.
#include "StreamListRowLayout.h"
#include "TStreamListModel.h"
#include "TStreamListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velmora;

int main(int argc, char **argv)
{
    // Without a display, the offscreen platform still lets the window be created and painted; a
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    // atoi gives 0 for a non-number, so a bad or non-positive count becomes 1 through std::max.
    const int Count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;

    QImage Cover(640, 360, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter P(&Cover);
        QLinearGradient G(0, 0, 640, 360);
        G.setColorAt(0, Qt::darkBlue);
        G.setColorAt(1, Qt::yellow);
        P.fillRect(Cover.rect(), G);
    }
    // The gradient is scaled once, and each entry later copies this same scaled picture, so
    // scaling never enters the timing.
    const QImage Picture = Cover.scaled(206, 116, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage Default(206, 125, QImage::Format_ARGB32_Premultiplied);
    Default.fill(Qt::lightGray);

    TStreamListModel Model;
    TStreamList &List = Model.StreamList();
    for (int i = 0; i < Count; ++i) {
        TStreamItem *Item = List.Add(QStringLiteral("/media/library/folder %1/Artist %1 - Title.mkv").arg(i));
        TMKVTags &Tags = *Item->MKVTags;
        const QString L30 = QStringLiteral("30"), L50 = QStringLiteral("50");
        Tags.SetText(QStringLiteral("ARTIST"), QStringLiteral("Some Artist Name %1").arg(i), L30);
        Tags.SetText(QStringLiteral("TITLE"), QStringLiteral("A Fairly Long Title For Entry Number %1").arg(i), L30);
        // TITLE is set a second time under the other label, so the two TITLE values differ only by
        // the third argument.
        Tags.SetText(QStringLiteral("TITLE"), QStringLiteral("The Album Of Entries"), L50);
        Tags.SetText(QStringLiteral("GENRE"), QStringLiteral("Drama, Thriller"), L30);
        Tags.SetText(QStringLiteral("RATING"), QStringLiteral("3.5"), L30);
        Tags.SetText(QStringLiteral("INITIAL_KEY"), QStringLiteral("8A"), L30);
        Tags.SetText(QStringLiteral("BPM"), QStringLiteral("128"), L30);
        Tags.SetText(QStringLiteral("DATE_RELEASED"), QStringLiteral("2021-05-04"), L30);
        Tags.SetText(QStringLiteral("COPYRIGHT"), QStringLiteral("Some Label"), L30);
        Tags.SetText(QStringLiteral("COMPOSER"), QStringLiteral("A Composer"), L30);
        Tags.SetText(QStringLiteral("DIRECTOR"), QStringLiteral("A Director"), L50);
        QStringList Comment;
        // Entries with i divisible by 3 (0, 3, 6, ...) get 9 comment lines and the others 3, so
        // row contents vary from entry to entry.
        for (int c = 0; c < (i % 3 == 0 ? 9 : 3); ++c)
            Comment << QStringLiteral("Comment line %1 with enough words in it to need shortening in its column, "
                                      "and then some more words to be sure of it")
                           .arg(c + 1);
        Tags.SetText(QStringLiteral("COMMENT"), Comment.join(QLatin1Char('\n')), L30);
        Item->PlayTime = 5025.678;
        Item->BitRate = 4200;
        Item->FormatString = QStringLiteral("Matroska Video & Audio");
        Item->MKVTags->ContentTypes = mkvctVideo | mkvctAudio;
        Item->MKVTags->VideoAttributes = {1920, 1080, QStringLiteral("AVC")};
        Item->MKVTags->AudioAttributes = {2, 48000, 16, QStringLiteral("AAC")};
        Item->Thumbnail = std::make_unique<QImage>(Picture);
        const int Row = Model.AddStream(Item);
        TStreamItemData *Data = Model.DataAt(Row);
        // Odd entries get 9 people and even ones 4, giving a second variation that is out of step
        // with the comment count.
        for (int a = 0; a < (i % 2 ? 9 : 4); ++a)
            Data->InvolvedPeople << QStringLiteral("Character %1=Actor Number %1").arg(a);
    }

    TStreamListView View;
    View.setModel(&Model);
    View.DefaultThumbnail = Default;
    View.resize(1400, 900);
    View.show();
    // Processing events after show lets the view lay itself out and set its scroll bar range
    // before any screen is timed.
    QCoreApplication::processEvents();

    // One image the size of the viewport is reused for every screen, so only rendering into it is
    // timed and no allocation is.
    QImage Screen(View.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *Bar = View.verticalScrollBar();
    std::vector<double> Times;
    QElapsedTimer Total;
    Total.start();
    // The value steps by a page and is clamped to the maximum, so the last screen is painted
    // exactly once. For example, maximum 1000 and page step 400 paint at 0, 400, 800 and 1000
    // (1200 clamped), then stop.
    for (int Value = 0;; Value += Bar->pageStep()) {
        Bar->setValue(std::min(Value, Bar->maximum()));
        // The scroll is processed before the timer starts, so each timing covers only the paint of
        // the new position.
        QCoreApplication::processEvents();
        QElapsedTimer Timer;
        Timer.start();
        View.viewport()->render(&Screen);
        Times.push_back(Timer.nsecsElapsed() / 1e6);
        if (Value >= Bar->maximum())
            break;
    }
    // This total also includes the event processing of every scroll step.
    const double Elapsed = Total.nsecsElapsed() / 1e6;
    // Times holds at least one entry, since the loop always paints once. With 20 screens, the
    // median is index 10 and the 95th percentile is index 19, the maximum.
    std::sort(Times.begin(), Times.end());
    double Sum = 0;
    for (const double T : Times)
        Sum += T;
    std::printf("entries: %d, screens painted: %zu (viewport %dx%d, %d rows per screen)\n", Count, Times.size(),
                View.viewport()->width(), View.viewport()->height(), Bar->pageStep());
    std::printf("time per full screen: mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, max %.2f ms "
                "(goal under 16 ms)\n",
                Sum / double(Times.size()), Times[Times.size() / 2], Times[Times.size() * 95 / 100], Times.back());
    std::printf("whole run with scrolling: %.0f ms\n", Elapsed);
    return 0;
}
