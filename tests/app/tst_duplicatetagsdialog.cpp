// The duplicate options dialog: its texts, the states it ships with, and the ignore set it gives.
#include "TFormDialogDuplicateTags.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace velmora;

// Checks the duplicate tags dialog alone: its shipped texts and states, whole-files mode, the
// ignore flags its boxes give, and how its two buttons end it.
class TestDuplicateTagsDialog : public QObject
{
    Q_OBJECT

private slots:
    // The three language boxes start checked and value and binary do not, so IgnoreTypes starts as
    // those three flags and YesClicked starts false.
    void textsAndShippedStates()
    {
        TFormDialogDuplicateTags Dialog;
        QCOMPARE(Dialog.windowTitle(), QStringLiteral("Delete duplicate tags"));
        QCOMPARE(Dialog.findChild<QGroupBox *>(QStringLiteral("GroupBoxOptions"))->title(), QStringLiteral(" Options: "));
        QCOMPARE(Dialog.findChild<QLabel *>(QStringLiteral("LabelExplanation"))->text(),
                 QStringLiteral("  If eg. \"Ignore value\" is checkmarked, all the same tags are deleted even if they "
                                "contain different values. Un-check language related options if there are multiple "
                                "tags for different languages."));
        const auto *Branch = Dialog.findChild<QRadioButton *>(QStringLiteral("RadioButtonSelectedBranch"));
        const auto *Global = Dialog.findChild<QRadioButton *>(QStringLiteral("RadioButtonGlobal"));
        QCOMPARE(Branch->text(), QStringLiteral("Selected branch"));
        QCOMPARE(Global->text(), QStringLiteral("Global"));
        QVERIFY(Branch->isChecked() && Branch->isEnabled());
        QVERIFY(!Global->isChecked());
        QCOMPARE(Dialog.findChild<QPushButton *>(QStringLiteral("ButtonOK"))->text(), QStringLiteral("OK"));
        QCOMPARE(Dialog.findChild<QPushButton *>(QStringLiteral("ButtonCancel"))->text(), QStringLiteral("Cancel"));

        // Paired with Names by index: each box's label and its state as shipped.
        const QList<QPair<QString, bool>> Boxes{{"Ignore value", false},
                                                {"Ignore TagLanguage", true},
                                                {"Ignore TagLanguageIETF", true},
                                                {"Ignore DefaultLanguage", true},
                                                {"Ignore Binary", false}};
        const QStringList Names{"CheckBoxIgnoreValue", "CheckBoxIgnoreTagLanguage", "CheckBoxIgnoreTagLanguageIETF",
                                "CheckBoxIgnoreDefaultLanguage", "CheckBoxIgnoreBinary"};
        for (int i = 0; i < Boxes.size(); ++i) {
            const auto *Box = Dialog.findChild<QCheckBox *>(Names[i]);
            QVERIFY2(Box, qPrintable(Names[i]));
            QCOMPARE(Box->text(), Boxes[i].first);
            QCOMPARE(Box->isChecked(), Boxes[i].second);
        }
        QCOMPARE(Dialog.IgnoreTypes(), mkvdiTagLanguage | mkvdiTagLanguageIETF | mkvdiDefaultLanguage);
        QVERIFY(!Dialog.YesClicked);
    }

    void wholeFilesOnly()
    {
        TFormDialogDuplicateTags Dialog;
        // Whole-files mode disables the branch choice and leaves Global checked.
        Dialog.SetWholeFilesOnly();
        QVERIFY(!Dialog.findChild<QRadioButton *>(QStringLiteral("RadioButtonSelectedBranch"))->isEnabled());
        QVERIFY(Dialog.GlobalChecked());
    }

    void ignoreSet_data()
    {
        // Checks holds the five box states in Names order; Expected holds the flag combination as
        // an int.
        QTest::addColumn<QList<bool>>("Checks");
        QTest::addColumn<int>("Expected");
        QTest::newRow("none") << QList<bool>{false, false, false, false, false} << 0;
        QTest::newRow("value") << QList<bool>{true, false, false, false, false} << int(mkvdiValue);
        QTest::newRow("tag language") << QList<bool>{false, true, false, false, false} << int(mkvdiTagLanguage);
        QTest::newRow("IETF") << QList<bool>{false, false, true, false, false} << int(mkvdiTagLanguageIETF);
        QTest::newRow("default language") << QList<bool>{false, false, false, true, false} << int(mkvdiDefaultLanguage);
        QTest::newRow("binary") << QList<bool>{false, false, false, false, true} << int(mkvdiBinary);
        QTest::newRow("all") << QList<bool>{true, true, true, true, true}
                             << int(mkvdiValue | mkvdiTagLanguage | mkvdiTagLanguageIETF | mkvdiDefaultLanguage |
                                    mkvdiBinary);
    }

    // The set from the plain function and from the boxes clicked in the dialog agree.
    void ignoreSet()
    {
        QFETCH(QList<bool>, Checks);
        QFETCH(int, Expected);

        // The plain function on a struct and the dialog with the same boxes checked must give the
        // same set.
        TDuplicateIgnoreChecks Plain;
        Plain.IgnoreValue = Checks[0];
        Plain.IgnoreTagLanguage = Checks[1];
        Plain.IgnoreTagLanguageIETF = Checks[2];
        Plain.IgnoreDefaultLanguage = Checks[3];
        Plain.IgnoreBinary = Checks[4];
        QCOMPARE(DuplicateIgnoreTypes(Plain), Expected);

        TFormDialogDuplicateTags Dialog;
        const QStringList Names{"CheckBoxIgnoreValue", "CheckBoxIgnoreTagLanguage", "CheckBoxIgnoreTagLanguageIETF",
                                "CheckBoxIgnoreDefaultLanguage", "CheckBoxIgnoreBinary"};
        // Names is in the same order as Checks.
        for (int i = 0; i < Names.size(); ++i)
            Dialog.findChild<QCheckBox *>(Names[i])->setChecked(Checks[i]);
        QCOMPARE(Dialog.IgnoreTypes(), Expected);
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("Button");
        QTest::addColumn<bool>("YesClicked");
        QTest::newRow("OK") << "ButtonOK" << true;
        QTest::newRow("Cancel") << "ButtonCancel" << false;
    }

    // Both buttons close the dialog; only OK counts as yes. Fixed size, centred on its owner.
    void buttons()
    {
        QFETCH(QString, Button);
        QFETCH(bool, YesClicked);

        // The owner is shown at a known frame, so the dialog's centring can be measured against
        // it.
        QWidget Owner;
        Owner.setGeometry(100, 100, 900, 700);
        Owner.show();
        TFormDialogDuplicateTags Dialog(&Owner);
        QRect Shown;
        QSize Minimum;
        QSize Maximum;
        // exec runs its own event loop; this zero-delay shot runs once inside it, records the
        // geometry and size limits, then clicks the button, which ends exec.
        QTimer::singleShot(0, &Dialog, [&] {
            Shown = Dialog.frameGeometry();
            Minimum = Dialog.minimumSize();
            Maximum = Dialog.maximumSize();
            QTest::mouseClick(Dialog.findChild<QPushButton *>(Button), Qt::LeftButton);
        });
        Dialog.exec();
        QCOMPARE(Dialog.YesClicked, YesClicked);
        QVERIFY(!Dialog.isVisible());
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(Minimum, Maximum);
        // Two pixels of tolerance allow for rounding when centring; the message shows the x found.
        QVERIFY2(qAbs(Shown.center().x() - Owner.frameGeometry().center().x()) <= 2, qPrintable(QString::number(Shown.center().x())));
        QVERIFY(qAbs(Shown.center().y() - Owner.frameGeometry().center().y()) <= 2);
    }
};

QTEST_MAIN(TestDuplicateTagsDialog)
#include "tst_duplicatetagsdialog.moc"
