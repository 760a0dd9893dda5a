/*
 * Tests TStreamListView on a live model. Before each test, init makes a fresh model and view and
 * shows the view at 1400x900 with a grey 206x125 default thumbnail; after each test, cleanup
 * destroys the view before the model. Most checks never read pixels: CellOps asks BuildCellDrawOps
 * for the texts and pictures a cell would draw, using the view's cell geometry and
 * TRowMetrics::Current, and the tests compare texts, fonts and rectangles. QTest mouse and key
 * events sent to the viewport check link toggling, selection and the request signals. One test
 * grabs the viewport to see that the drawing reaches the screen.
 */
#include "StreamListRowLayout.h"
#include "TStreamListModel.h"
#include "TStreamListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QtTest>

#include <memory>

using namespace velmora;

namespace {

// The ellipsis rule exactly as written: one character less per round.
QString FitOneByOne(const QString &Text, int Width, const QFontMetrics &Metrics)
{
    QString Result = Text;
    qsizetype Kept = Text.size();
    // Each round keeps one character fewer of the original text and adds the dots. Once no
    // characters are left, it chops the dots themselves. For "Comment" with room for only "..",
    // the rounds run "Commen...", down to "...", and then "..". A width below one dot leaves an
    // empty string.
    while (!Result.isEmpty() && Metrics.horizontalAdvance(Result) > Width) {
        if (Kept > 0)
            Result = Text.left(--Kept) + QStringLiteral("...");
        else
            Result.chop(1);
    }
    return Result;
}

// Count lines, from Prefix1 up to PrefixCount.
QStringList Numbered(const QString &Prefix, int Count)
{
    QStringList Lines;
    for (int i = 1; i <= Count; ++i)
        Lines << Prefix + QString::number(i);
    return Lines;
}

// The texts of a cell's operations in drawing order, with the pictures left out.
QStringList TextsOf(const QList<TRowDrawOp> &Ops)
{
    QStringList Texts;
    for (const TRowDrawOp &Op : Ops)
        if (!Op.IsPicture)
            Texts << Op.Text;
    return Texts;
}

// The first operation whose text matches exactly, or null; the pointer points into Ops and must
// not outlive that list.
const TRowDrawOp *FindOp(const QList<TRowDrawOp> &Ops, const QString &Text)
{
    for (const TRowDrawOp &Op : Ops)
        if (Op.Text == Text)
            return &Op;
    return nullptr;
}

// The line number a text was drawn on (line k starts at L * k + 6 below the row top).
int LineOf(const TRowDrawOp &Op, int RowTop, const TRowMetrics &M)
{
    return (Op.Rect.top() - RowTop - 6) / M.LinePitch;
}

} // namespace

class TestListView : public QObject
{
    Q_OBJECT

private:
    // Points into FModel, which owns the list; cleanup sets it back to null.
    TStreamList *FList = nullptr;
    std::unique_ptr<TStreamListModel> FModel;
    std::unique_ptr<TStreamListView> FView;

    // Adds a file with a fixed format text, writes the comment, people and composer straight into
    // the row's data, and then calls UpdateRow so the row takes up the change. Answers the new
    // row.
    int AddEntry(const QString &FileName, const QStringList &Comment = {}, const QStringList &People = {},
                 const QString &Composer = {})
    {
        TStreamItem *Item = FList->Add(FileName);
        Item->FormatString = QStringLiteral("Matroska Video & Audio");
        const int Row = FModel->AddStream(Item);
        TStreamItemData *Data = FModel->DataAt(Row);
        Data->Comment = Comment;
        Data->InvolvedPeople = People;
        Data->Composer = Composer;
        FModel->UpdateRow(Row);
        return Row;
    }

    // The draw operations for one cell, built from the row's data and the geometry the view gives
    // for the cell's on-screen rectangle, so layout can be checked without reading pixels.
    QList<TRowDrawOp> CellOps(int Row, int Column) const
    {
        const QRect Cell = FView->visualRect(FModel->index(Row, Column));
        return BuildCellDrawOps(*FModel->DataAt(Row), FView->CellGeometry(Row, Column, Cell), TRowMetrics::Current());
    }

    // The centre of the operation with this text, in viewport coordinates, or (-1, -1) when the
    // text is not drawn or is not a link; callers check x >= 0 before clicking.
    QPoint LinkCentre(int Row, int Column, const QString &Text) const
    {
        const QList<TRowDrawOp> Ops = CellOps(Row, Column);
        const TRowDrawOp *Op = FindOp(Ops, Text);
        return Op && Op->Link != TRowLink::None ? Op->Rect.center() : QPoint(-1, -1);
    }

private slots:
    void init()
    {
        FModel = std::make_unique<TStreamListModel>();
        FList = &FModel->StreamList();
        FView = std::make_unique<TStreamListView>();
        FView->setModel(FModel.get());
        // The picture used for items without a thumbnail. Its 206x125 size is the picture width
        // and height that the layout checks below count on.
        QImage Default(206, 125, QImage::Format_ARGB32_Premultiplied);
        Default.fill(Qt::gray);
        FView->DefaultThumbnail = Default;
        FView->resize(1400, 900);
        FView->show();
        // Waits until the window is exposed, so that visualRect, clicks and grabs act on a view
        // that has been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(FView.get()));
    }

    void cleanup()
    {
        // The view goes first, because it still points at the model.
        FView.reset();
        FModel.reset();
        FList = nullptr;
    }

    void Columns()
    {
        QHeaderView *Header = FView->header();
        // The header is 24 pixels high and the columns start at fixed widths; column 0 keeps a
        // fixed 24 pixels.
        QCOMPARE(Header->height(), 24);
        const QList<int> Widths{24, 550, 150, 250, 200, 200};
        for (int Column = 0; Column < 6; ++Column)
            QCOMPARE(Header->sectionSize(Column), Widths[Column]);
        QCOMPARE(Header->sectionResizeMode(0), QHeaderView::Fixed);
        QVERIFY(Header->sectionsMovable());
        QVERIFY(!FView->isSortingEnabled());
        QCOMPARE(FView->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(FView->selectionBehavior(), QAbstractItemView::SelectRows);
        // Each column keeps its own minimum when dragged narrower.
        Header->resizeSection(1, 50);
        QCOMPARE(Header->sectionSize(1), 172);
        Header->resizeSection(3, 5);
        QCOMPARE(Header->sectionSize(3), 25);
    }

    void FitTextWithEllipsis_data()
    {
        // Each case gives its room as the width of a text, so the cases hold in any font; an Extra
        // of -1 makes the room one pixel short of that text.
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Room");  // the text whose width is the room
        QTest::addColumn<int>("Extra");     // pixels added to that width
        QTest::addColumn<QString>("Expected");
        QTest::newRow("fits") << "Stream information" << "Stream information" << 0 << "Stream information";
        QTest::newRow("room for a beginning") << "Classification" << "Clas..." << 0 << "Clas...";
        QTest::newRow("just below a beginning") << "Classification" << "Clas..." << -1 << "Cla...";
        QTest::newRow("only the dots") << "Comment" << "..." << 0 << "...";
        QTest::newRow("two dots") << "Comment" << ".." << 0 << "..";
        QTest::newRow("one dot") << "Comment" << "." << 0 << ".";
        // One pixel less than a single dot leaves nothing at all.
        QTest::newRow("nothing") << "Comment" << "." << -1 << "";
        QTest::newRow("empty text") << "" << "" << 0 << "";
        // The four UTF-8 bytes encode one character outside the Basic Multilingual Plane, which
        // takes two UTF-16 units in a QString; the cut must not fall between them.
        QTest::newRow("surrogate pair kept whole") << QString::fromUtf8("ab\xF0\x9F\x8E\xB5" "cdefgh")
                                                   << QString::fromUtf8("ab\xF0\x9F\x8E\xB5...") << 0
                                                   << QString::fromUtf8("ab\xF0\x9F\x8E\xB5...");
    }

    void FitTextWithEllipsis()
    {
        QFETCH(QString, Text);
        QFETCH(QString, Room);
        QFETCH(int, Extra);
        QFETCH(QString, Expected);
        const QFontMetrics &Metrics = TRowMetrics::Current().BodyMetrics;
        // The room is measured with the same metrics that are passed in, so the expected results
        // do not depend on the installed font.
        QCOMPARE(velmora::FitTextWithEllipsis(Text, Metrics.horizontalAdvance(Room) + Extra, Metrics), Expected);
    }

    // Halving must find what removing one character at a time finds, at every width.
    void EllipsisMatchesTheOneByOneRule()
    {
        const QFontMetrics &Metrics = TRowMetrics::Current().TitleMetrics;
        const QString Text = QStringLiteral("Wolfgang Amadeus Mozart - Eine kleine Nachtmusik, KV 525: I. Allegro");
        // The widths run from -1, below any text, to one pixel past the full width, where the text
        // must come back unchanged.
        for (int Width = -1; Width <= Metrics.horizontalAdvance(Text) + 1; ++Width)
            QCOMPARE(velmora::FitTextWithEllipsis(Text, Width, Metrics), FitOneByOne(Text, Width, Metrics));
    }

    // An entry without any tags: every column says what is missing; the title is the file name.
    void EmptyEntryTexts()
    {
        // The row texts write an unknown play time as 00:00:00.00; only an empty one makes the row
        // say it is undetermined.
        const int Row = AddEntry(QStringLiteral("/music/Some.Song.v2.mka"));
        FModel->DataAt(Row)->PlayTime.clear();
        const TRowMetrics &M = TRowMetrics::Current();
        const QRect RowRect = FView->visualRect(FModel->index(Row, 1));
        // A row with nothing extra to show keeps the default height of 129 pixels.
        QCOMPARE(FView->RowHeight(Row), M.DefaultRowHeight);
        QCOMPARE(M.DefaultRowHeight, 129);

        const QList<TRowDrawOp> Info = CellOps(Row, 1);
        // The title is the file name without its folder and last extension: "Some.Song.v2.mka"
        // shows as "Some.Song.v2".
        QCOMPARE(TextsOf(Info), QStringList({"Some.Song.v2", "No details available", "Undetermined playtime"}));
        QVERIFY(Info[1].IsPicture);
        // The second operation is the picture. It sits 1 pixel in from the cell's left and is
        // centred in a 125-pixel-high band, which gives an offset of 0 for the 125-pixel-high
        // default.
        QCOMPARE(Info[1].Rect, QRect(RowRect.left() + 1, RowRect.top() + (125 - 125) / 2, 206, 125));
        const TRowDrawOp *Details = FindOp(Info, QStringLiteral("No details available"));
        // Texts start past the picture's width, 2 pixels and a 6-pixel gap, that is 206 + 2 + 6 =
        // 214 pixels from the cell's left.
        QCOMPARE(Details->Rect.left(), RowRect.left() + 206 + 2 + 6);
        QCOMPARE(Details->Rect.top(), RowRect.top() + M.LinePitch + 6);
        QCOMPARE(LineOf(*FindOp(Info, QStringLiteral("Undetermined playtime")), RowRect.top(), M), 2);

        QCOMPARE(TextsOf(CellOps(Row, 2)), QStringList({"Some.Song.v2", "Not rated", "Played 0 times"}));
        QCOMPARE(TextsOf(CellOps(Row, 3)), QStringList({"Some.Song.v2", "Matroska Video & Audio", "Unknown"}));
        QCOMPARE(TextsOf(CellOps(Row, 4)), QStringList({"Some.Song.v2"}));
        // The fixed first column draws nothing.
        QVERIFY(CellOps(Row, 0).isEmpty());

        // The title is one line across the row: the same place in every column, bold.
        for (int Column = 2; Column <= 5; ++Column) {
            const TRowDrawOp Title = CellOps(Row, Column).first();
            QCOMPARE(Title.Rect, Info.first().Rect);
            QCOMPARE(Title.Font, TRowFont::Title);
        }
        // The title sits 3 pixels below the row top, where column 1's texts start horizontally.
        QCOMPARE(Info.first().Rect.topLeft(), QPoint(RowRect.left() + 206 + 2 + 6, RowRect.top() + 3));
    }

    // Lines of the first two columns from the texts of a tagged entry; a narrow portrait cover
    // moves the texts left.
    void TaggedEntryTexts()
    {
        TStreamItem *Item = FList->Add(QStringLiteral("/m/a.mka"));
        // An 83x125 cover: its own width replaces the default 206 in the text offset, so the texts
        // start at 83 + 2 + 6.
        Item->Thumbnail = std::make_unique<QImage>(83, 125, QImage::Format_ARGB32_Premultiplied);
        const int Row = FModel->AddStream(Item);
        TStreamItemData &D = *FModel->DataAt(Row);
        D.Artist = QStringLiteral("Band");
        D.Title = QStringLiteral("Song");
        D.Album = QStringLiteral("Album");
        D.ReleaseDate = QStringLiteral("2021.05.04");
        D.Copyright = QStringLiteral("Copyright \u00A9 Label");
        D.Studio = QStringLiteral("Studio");
        // With the track at "0/0", the fourth line holds the season, the episode and the CD.
        D.Track = QStringLiteral("0/0");
        D.SeasonEpisode = QStringLiteral("Season 2 / Episode 7");
        D.CD = QStringLiteral("1/2");
        D.Genre = QStringLiteral("Pop");
        D.PlayTime = QStringLiteral("00:03:12.50");
        D.Rating = QStringLiteral("\u2605\u2605\u2605\u2606");
        D.Key = QStringLiteral("A minor");
        D.BPM = QStringLiteral("120");
        D.PlayCount = QStringLiteral("3");
        FModel->UpdateRow(Row);
        const QList<TRowDrawOp> Info = CellOps(Row, 1);
        QCOMPARE(TextsOf(Info), QStringList({"Band - Song", "Album", "2021.05.04 Copyright \u00A9 Label - Studio",
                                             "Season 2 / Episode 7 - CD 1/2", "Pop", "00:03:12.50"}));
        QCOMPARE(FindOp(Info, QStringLiteral("Album"))->Font, TRowFont::BodyBold);
        QCOMPARE(Info[1].Rect.size(), QSize(83, 125));
        QCOMPARE(FindOp(Info, QStringLiteral("Pop"))->Rect.left(),
                 FView->visualRect(FModel->index(Row, 1)).left() + 83 + 2 + 6);
        QCOMPARE(TextsOf(CellOps(Row, 2)),
                 QStringList({"Band - Song", "\u2605\u2605\u2605\u2606", "A minor", "120 BPM", "Played 3 times"}));
        // CellOps reads D directly, so this change shows without UpdateRow; the fourth line then
        // reads "Track 5/12".
        D.Track = QStringLiteral("5/12");
        D.CD.clear();
        QCOMPARE(TextsOf(CellOps(Row, 1))[3], QStringLiteral("Track 5/12"));
    }

    void PeopleColumn_data()
    {
        QTest::addColumn<int>("People");
        QTest::addColumn<QString>("Composer");
        QTest::addColumn<int>("PeopleShown");
        QTest::addColumn<bool>("Link");
        QTest::newRow("six fit") << 6 << "" << 6 << false;
        // Six people fit on six lines; with seven, the sixth line goes to "[show all]", so five
        // are listed.
        QTest::newRow("seven: five and the link") << 7 << "" << 5 << true;
        QTest::newRow("twenty") << 20 << "" << 5 << true;
        // Composer plus six people take eight lines with the link: four people, then the link.
        QTest::newRow("composer and six") << 6 << "Bach" << 4 << true;
        // The composer and four people take five lines, so no link is needed.
        QTest::newRow("composer and four") << 4 << "Bach" << 4 << false;
    }

    void PeopleColumn()
    {
        QFETCH(int, People);
        QFETCH(QString, Composer);
        QFETCH(int, PeopleShown);
        QFETCH(bool, Link);
        // People are stored as "Role=Actor N" and drawn as "Role: Actor N".
        const int Row = AddEntry(QStringLiteral("/v/film.mkv"), {}, Numbered(QStringLiteral("Role=Actor "), People),
                                 Composer);
        const QList<TRowDrawOp> Ops = CellOps(Row, 4);
        QStringList Expected{QStringLiteral("film")};
        if (!Composer.isEmpty())
            Expected << QStringLiteral("Composer: ") + Composer;
        for (int i = 1; i <= PeopleShown; ++i)
            Expected << QStringLiteral("Role: Actor %1").arg(i);
        if (Link)
            Expected << QStringLiteral("[show all]");
        QCOMPARE(TextsOf(Ops), Expected);
        if (Link) {
            const TRowDrawOp *Op = FindOp(Ops, QStringLiteral("[show all]"));
            QCOMPARE(Op->Link, TRowLink::ShowAllPeople);
            QCOMPARE(LineOf(*Op, FView->visualRect(FModel->index(Row, 4)).top(), TRowMetrics::Current()), 6);

            // Shown in full: every person, "[hide]" after the last, and a row tall enough.
            FView->ToggleLink(Row, TRowLink::ShowAllPeople);
            const QList<TRowDrawOp> All = CellOps(Row, 4);
            // The title, the composer if there is one, every person, and the "[hide]" link.
            QCOMPARE(TextsOf(All).size(), 1 + (Composer.isEmpty() ? 0 : 1) + People + 1);
            const int Named = Composer.isEmpty() ? 0 : 1;
            const TRowDrawOp *Hide = FindOp(All, QStringLiteral("[hide]"));
            QCOMPARE(LineOf(*Hide, FView->visualRect(FModel->index(Row, 4)).top(), TRowMetrics::Current()),
                     Named + People + 1);
            // One line pitch each for the title, the composer, every person and "[hide]", plus 12
            // pixels, but never less than 129. For example, 20 people and no composer give 22
            // lines.
            QCOMPARE(FView->RowHeight(Row),
                     qMax(129, TRowMetrics::Current().LinePitch * (Named + People + 2) + 12));
        }
    }

    // A comment of eight lines: four lines and the link; a real click on the link shows all of
    // them and makes the row taller, a click on "[hide]" brings it back.
    void CommentLinkClick()
    {
        AddEntry(QStringLiteral("/v/first.mkv"));
        // The entry under test is row 1, with another entry above it.
        const int Row = AddEntry(QStringLiteral("/v/long.mkv"), Numbered(QStringLiteral("Comment line "), 8));
        const TRowMetrics &M = TRowMetrics::Current();
        QCOMPARE(FView->RowHeight(Row), M.DefaultRowHeight);
        QCOMPARE(TextsOf(CellOps(Row, 5)),
                 QStringList({"long", "Comment line 1", "Comment line 2", "Comment line 3", "Comment line 4",
                              "[show all]"}));

        QSignalSpy Pressed(FView.get(), &TStreamListView::EntryPressed);
        const QPoint Link = LinkCentre(Row, 5, QStringLiteral("[show all]"));
        QVERIFY(Link.x() >= 0);
        // Hovering marks this row's comment link as hot and draws it in the LinkHot font; the
        // people link stays at -1.
        QTest::mouseMove(FView->viewport(), Link);
        QCOMPARE(FView->HotNodeShowAllComment, Row);
        QCOMPARE(FView->HotNodeShowInvolvedPeople, -1);
        QCOMPARE(FindOp(CellOps(Row, 5), QStringLiteral("[show all]"))->Font, TRowFont::LinkHot);
        // One click emits EntryPressed once, opens the full comment and selects the row. It also
        // grows the row to 10 line pitches (title, 8 comment lines, "[hide]") plus 12 pixels.
        QTest::mouseClick(FView->viewport(), Qt::LeftButton, {}, Link);
        QCOMPARE(Pressed.count(), 1);
        QVERIFY(FModel->DataAt(Row)->ShowAllComment);
        QCOMPARE(FView->RowHeight(Row), M.LinePitch * 10 + 12);
        QCOMPARE(FView->SelectedRows(), QList<int>{Row});
        QCOMPARE(TextsOf(CellOps(Row, 5)).size(), 1 + 8 + 1);

        // Away from the link it is no longer hot.
        QTest::mouseMove(FView->viewport(), Link + QPoint(300, 0));
        QCOMPARE(FView->HotNodeShowAllComment, -1);

        const QPoint Hide = LinkCentre(Row, 5, QStringLiteral("[hide]"));
        QCOMPARE(LineOf(*FindOp(CellOps(Row, 5), QStringLiteral("[hide]")),
                        FView->visualRect(FModel->index(Row, 5)).top(), M),
                 9);
        QTest::mouseMove(FView->viewport(), Hide);
        QTest::mouseClick(FView->viewport(), Qt::LeftButton, {}, Hide);
        QVERIFY(!FModel->DataAt(Row)->ShowAllComment);
        QCOMPARE(FView->RowHeight(Row), M.DefaultRowHeight);

        // A click beside the link selects the row and toggles nothing.
        QTest::mouseClick(FView->viewport(), Qt::LeftButton, {}, Link + QPoint(200, 0));
        QVERIFY(!FModel->DataAt(Row)->ShowAllComment);
    }

    void Requests()
    {
        for (int i = 0; i < 4; ++i)
            AddEntry(QStringLiteral("/v/%1.mkv").arg(i));
        QSignalSpy Delete(FView.get(), &TStreamListView::DeleteRequested);
        QSignalSpy DeleteFiles(FView.get(), &TStreamListView::DeleteFilesRequested);
        QSignalSpy RemoveAll(FView.get(), &TStreamListView::RemoveAllRequested);
        QSignalSpy Context(FView.get(), &TStreamListView::ContextMenuRequested);
        QSignalSpy Open(FView.get(), &TStreamListView::OpenRequested);
        QSignalSpy Edit(FView.get(), &TStreamListView::EditRequested);

        const auto Centre = [this](int Row) { return FView->visualRect(FModel->index(Row, 2)).center(); };
        QTest::mouseClick(FView->viewport(), Qt::LeftButton, {}, Centre(1));
        // A click on row 1, then Ctrl+click on row 3, selects both; Delete passes the selected
        // rows in ascending order.
        QTest::mouseClick(FView->viewport(), Qt::LeftButton, Qt::ControlModifier, Centre(3));
        QTest::keyClick(FView.get(), Qt::Key_Delete);
        QCOMPARE(Delete.count(), 1);
        QCOMPARE(Delete.first().first().value<QList<int>>(), QList<int>({1, 3}));
        // Ctrl+Delete asks to delete the files instead and sends no second DeleteRequested.
        QTest::keyClick(FView.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(DeleteFiles.count(), 1);
        QCOMPARE(DeleteFiles.first().first().value<QList<int>>(), QList<int>({1, 3}));
        QCOMPARE(Delete.count(), 1);

        // A right click selects the entry under the mouse and asks for its menu on release.
        QTest::mouseClick(FView->viewport(), Qt::RightButton, {}, Centre(2));
        QCOMPARE(Context.count(), 1);
        QCOMPARE(Context.first().first().toInt(), 2);
        // The menu position is passed in global screen coordinates.
        QCOMPARE(Context.first().at(1).toPoint(), FView->viewport()->mapToGlobal(Centre(2)));
        QCOMPARE(FView->SelectedRows(), QList<int>{2});
        // A middle click also moves the selection to the row under the mouse.
        QTest::mouseClick(FView->viewport(), Qt::MiddleButton, {}, Centre(0));
        QCOMPARE(FView->SelectedRows(), QList<int>{0});

        // A double-click on an entry asks to edit it, not to open files.
        QTest::mouseDClick(FView->viewport(), Qt::LeftButton, {}, Centre(0));
        QCOMPARE(Edit.count(), 1);
        QCOMPARE(Open.count(), 0);
        QTest::keyClick(FView.get(), Qt::Key_Return); // Enter on the selection edits it too
        QCOMPARE(Edit.count(), 2);
        // A point 5 pixels above the viewport's bottom lies below the four rows and hits no index.
        const QPoint Empty(50, FView->viewport()->height() - 5);
        QVERIFY(!FView->indexAt(Empty).isValid());
        // The click on empty space clears the selection, and the double-click there asks to open
        // files.
        QTest::mouseClick(FView->viewport(), Qt::LeftButton, {}, Empty);
        QTest::mouseDClick(FView->viewport(), Qt::LeftButton, {}, Empty);
        QCOMPARE(Open.count(), 1);
        QCOMPARE(Edit.count(), 2);
        QTest::keyClick(FView.get(), Qt::Key_Return); // nothing selected: nothing to edit
        QCOMPARE(Edit.count(), 2);

        QHeaderView *Header = FView->header();
        // A click on column 2's header does nothing; only a click on the first column's header, at
        // x = 10, asks to remove all entries.
        QTest::mouseClick(Header->viewport(), Qt::LeftButton, {},
                          QPoint(Header->sectionViewportPosition(2) + 10, Header->height() / 2));
        QCOMPARE(RemoveAll.count(), 0);
        QTest::mouseClick(Header->viewport(), Qt::LeftButton, {}, QPoint(10, Header->height() / 2));
        QCOMPARE(RemoveAll.count(), 1);
    }

    // The picture and the texts reach the screen.
    void PaintsPictureAndTexts()
    {
        TStreamItem *Item = FList->Add(QStringLiteral("/v/red.mkv"));
        // A 100x50 red thumbnail is centred in the 125-pixel-high band, (125 - 50) / 2 = 37 pixels
        // below the cell top; x + 50 and y + 25 pick its middle pixel.
        Item->Thumbnail = std::make_unique<QImage>(100, 50, QImage::Format_ARGB32_Premultiplied);
        Item->Thumbnail->fill(QColor(255, 0, 0));
        const int Row = FModel->AddStream(Item);
        const QImage Shot = FView->viewport()->grab().toImage();
        const QRect Cell = FView->visualRect(FModel->index(Row, 1));
        QCOMPARE(Shot.pixelColor(Cell.left() + 1 + 50, Cell.top() + (125 - 50) / 2 + 25), QColor(255, 0, 0));
        // 10 pixels below the cell top lies above the picture, which starts at 37.
        QVERIFY(Shot.pixelColor(Cell.left() + 1 + 50, Cell.top() + 10) != QColor(255, 0, 0));
        // Some dark text pixels where the title is.
        const TRowDrawOp Title = CellOps(Row, 1).first();
        int Dark = 0;
        // Counts the pixels darker than mid-grey inside the title's rectangle; more than 10 shows
        // that text was drawn.
        for (int y = Title.Rect.top(); y <= Title.Rect.bottom(); ++y)
            for (int x = Title.Rect.left(); x <= Title.Rect.right(); ++x)
                Dark += qGray(Shot.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY2(Dark > 10, qPrintable(QString::number(Dark)));
    }
};

// QTEST_MAIN creates a QApplication, which widgets need.
QTEST_MAIN(TestListView)
#include "tst_listview.moc"
