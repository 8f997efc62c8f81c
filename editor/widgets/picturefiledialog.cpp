/*
 * Adds a preview panel to Qt's file dialog and refills it whenever the current entry changes.
 * ShowPreview checks the picture's size before decoding it, and ends with a picture and its size,
 * a message, or an empty panel.
 */
#include "widgets/picturefiledialog.h"

#include "picturefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QSize PreviewSize(200, 150);

// The dialog's own words in the user's language; Qt's dialog around them has its own.
class Texts
{
    Q_DECLARE_TR_FUNCTIONS(TPictureFileDialog)
};

}  // namespace

TPictureFileDialog::TPictureFileDialog(QWidget* parent)
    : QFileDialog(parent), preview_(new QLabel), previewText_(new QLabel)
{
    // The preview is a part of Qt's own dialog; the platform's has no room for it.
    setOption(QFileDialog::DontUseNativeDialog);
    preview_->setObjectName(QStringLiteral("PicturePreview"));
    preview_->setFixedSize(PreviewSize);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    preview_->setAccessibleName(Texts::tr("Picture preview"));
    previewText_->setObjectName(QStringLiteral("PicturePreviewText"));
    previewText_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    previewText_->setWordWrap(true);
    previewText_->setFixedWidth(PreviewSize.width());

    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(preview_);
    panelLayout->addWidget(previewText_);
    panelLayout->addStretch();
    // The panel takes a new column to the right of Qt's own widgets, from the second row down to
    // the last. The layout exists by now because turning off the native dialog makes Qt build its
    // widgets.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, 1, grid->columnCount(), grid->rowCount() - 1, 1);

    connect(this, &QFileDialog::currentChanged, this, &TPictureFileDialog::ShowPreview);
}

void TPictureFileDialog::ShowPreview(const QString& path)
{
    // Both labels are emptied first, so no early return leaves the former picture or text
    // standing.
    preview_->clear();
    previewText_->clear();
    // A folder, or no entry at all, leaves the panel empty without a message.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) {
        previewText_->setText(Texts::tr("Not a picture that can be read"));
        return;
    }
    const QString sizeText = Texts::tr("%1 × %2 pixels").arg(size.width()).arg(size.height());
    // Past the size Load Picture takes, the preview would only spend the memory.
    if (static_cast<qint64>(size.width()) * size.height() > MaxPicturePixels) {
        // The product is taken in 64 bits, since 50000 × 50000 already overflows an int.
        previewText_->setText(Texts::tr("%1: too large").arg(sizeText));
        return;
    }
    // Bounding the target by the picture's own size keeps small pictures from being enlarged: 32 ×
    // 32 stays so, 4000 × 3000 becomes 200 × 150, and 100 × 400 becomes 37 × 150.
    reader.setScaledSize(size.scaled(PreviewSize.boundedTo(size), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    // A file can have a readable header and still fail here, when its picture data is damaged.
    if (image.isNull()) {
        previewText_->setText(Texts::tr("Not a picture that can be read"));
        return;
    }
    preview_->setPixmap(QPixmap::fromImage(image));
    previewText_->setText(sizeText);
}
