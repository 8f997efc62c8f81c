// The file dialog for pictures: beside the file list, the picture under the cursor and its
// size, so that the user sees what Load Picture would bring in.
#pragma once

#include <QFileDialog>

class QLabel;

class TPictureFileDialog : public QFileDialog
{
public:
    explicit TPictureFileDialog(QWidget* parent = nullptr);

    // Shows the picture at `path` in the preview, or says why there is none.
    void ShowPreview(const QString& path);

    QLabel* Preview() const { return preview_; }
    QLabel* PreviewText() const { return previewText_; }

private:
    QLabel* preview_;
    QLabel* previewText_;
};
