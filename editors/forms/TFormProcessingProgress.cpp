/*
 * Builds a small top-level progress window entirely in code: a group holding the batch and
 * file-name labels, above a bar ranged from 0 to Count. ShowFile is called before each file and
 * moves the bar to the number of files already done; Finish fills the bar.
 */
#include "TFormProcessingProgress.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmora {

TFormProcessingProgress::TFormProcessingProgress(int Count, QWidget *Parent)
    : QWidget(Parent, Qt::Window), FCount(Count)
{
    setObjectName(QStringLiteral("FormProcessingProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    auto *Group = new QGroupBox(QStringLiteral(" Processing progress: "), this);
    auto *Form = new QFormLayout(Group);
    LabelBatchValue = new QLabel(Group);
    LabelFileNameValue = new QLabel(Group);
    // The minimum width keeps long file names from making the window jump in size from one file to
    // the next.
    LabelFileNameValue->setMinimumWidth(360);
    Form->addRow(QStringLiteral("Batch:"), LabelBatchValue);
    Form->addRow(QStringLiteral("File name:"), LabelFileNameValue);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, Count);
    ProgressBar->setValue(0);
    auto *Layout = new QVBoxLayout(this);
    Layout->addWidget(Group);
    Layout->addWidget(ProgressBar);
}

void TFormProcessingProgress::ShowFile(int Index, const QString &FileName)
{
    // Index is 0-based and the label 1-based: with 5 files, Index 2 shows "3/5", while the bar
    // stands at 2, the files already finished.
    LabelBatchValue->setText(QStringLiteral("%1/%2").arg(Index + 1).arg(FCount));
    // Only the name part is shown, without the folder.
    LabelFileNameValue->setText(QFileInfo(FileName).fileName());
    ProgressBar->setValue(Index);
}

void TFormProcessingProgress::Finish() { ProgressBar->setValue(ProgressBar->maximum()); }

} // namespace velmora
