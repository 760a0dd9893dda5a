#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace velmora {

// The small window a direct-mode save shows while it writes several files: which file of how
// many, its name, and a bar.
class TFormProcessingProgress final : public QWidget
{
    Q_OBJECT

public:
    explicit TFormProcessingProgress(int Count, QWidget *Parent = nullptr);

    // Before file Index (0-based) of the run.
    void ShowFile(int Index, const QString &FileName);
    void Finish();

    QLabel *LabelBatchValue = nullptr;
    QLabel *LabelFileNameValue = nullptr;
    QProgressBar *ProgressBar = nullptr;

private:
    int FCount = 0;
};

} // namespace velmora
