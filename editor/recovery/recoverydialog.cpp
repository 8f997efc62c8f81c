/*
 * Asks which of the unsaved skins to recover or discard, with one row for each copy. The
 * constructor fills the list, measures its columns to size the window, and ties the buttons to
 * result codes. Once exec() returns, the caller reads the code and then Chosen(), whose row is an
 * index into the list of copies it passed in.
 */
#include "recovery/recoverydialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TRecoveryDialog::TRecoveryDialog(const QList<TRecoveryCopies::TCopy>& copies, QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget)
{
    setWindowTitle(tr("Recover Unsaved Skins"));
    auto* text = new QLabel(copies.size() == 1
                                ? tr("Peltwright ended before this skin was saved. Recover it to go on "
                                     "editing it, or discard it.")
                                : tr("Peltwright ended before these skins were saved. Recover one to go "
                                     "on editing it, or discard it."));
    text->setWordWrap(true);

    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({tr("Skin"), tr("Copied"), tr("File")});
    list_->setAccessibleName(tr("Unsaved skins"));
    // Rows are appended in the order of `copies` and sorting stays off, so a row's number is its
    // copy's index; sorting the view would make Chosen() point at the wrong copy.
    for (const TRecoveryCopies::TCopy& copy : copies) {
        const QString file = copy.SkinFileName.isEmpty() ? tr("never saved")
                                                          : QDir::toNativeSeparators(copy.SkinFileName);
        const QString name = copy.SkinName.isEmpty() ? tr("[no name]") : copy.SkinName;
        auto* row = new QTreeWidgetItem(list_, {name, QLocale().toString(copy.Written, QLocale::ShortFormat), file});
        row->setToolTip(0, name);
        row->setToolTip(2, file);
    }
    list_->setCurrentItem(list_->topLevelItem(0));
    // A long path is cut in its middle, so that the name and the time always show; a long
    // name is cut too, so that the path keeps most of the room.
    list_->ensurePolished();
    QHeaderView* header = list_->header();
    // sizeHintForColumn() is public in QAbstractItemView but protected in QTreeView, hence the
    // base reference.
    const QAbstractItemView& view = *list_;
    const int nameRoom = 30 * list_->fontMetrics().averageCharWidth();
    // Only the name is capped: with a 60 px heading, a 400 px name and a nameRoom of 210 px,
    // column 0 gets max(60, min(400, 210)) = 210 px.
    const int widths[] = {
        std::max(header->sectionSizeHint(0), std::min(view.sizeHintForColumn(0), nameRoom)),
        std::max(header->sectionSizeHint(1), view.sizeHintForColumn(1)),
        std::max(header->sectionSizeHint(2), view.sizeHintForColumn(2)),
    };
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(0, widths[0]);
    header->resizeSection(1, widths[1]);
    // Has to follow the call for all sections above, which would set this column back to
    // Interactive.
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setStretchLastSection(true);
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMinimumWidth(560);

    auto* buttons = new QDialogButtonBox;
    QPushButton* recover = buttons->addButton(tr("&Recover"), QDialogButtonBox::AcceptRole);
    QPushButton* discard = buttons->addButton(tr("&Discard"), QDialogButtonBox::DestructiveRole);
    QPushButton* later = buttons->addButton(tr("&Later"), QDialogButtonBox::RejectRole);
    recover->setDefault(true);
    // Not accept(): its code is 1, which is neither Recover (10) nor Discard (11), so the caller
    // would do nothing.
    connect(recover, &QPushButton::clicked, this, [this] { done(Recover); });
    connect(discard, &QPushButton::clicked, this, [this] { done(Discard); });
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { done(Recover); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    // Wide enough for every path whole, as far as the screen allows.
    const QMargins margins = layout->contentsMargins();
    // Room for a vertical scroll bar is counted in, so that one appearing does not cut the paths.
    const int listWidth = widths[0] + widths[1] + widths[2] + 2 * list_->frameWidth() +
                          list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    const int room = screen() ? screen()->availableGeometry().width() * 9 / 10 : listWidth;
    const int width = std::min(listWidth + margins.left() + margins.right(), room);
    resize(std::max(width, sizeHint().width()), sizeHint().height());
}

// Gives -1 when no row is current, as with an empty list, so callers check the range before they
// index with it.
int TRecoveryDialog::Chosen() const
{
    return list_->indexOfTopLevelItem(list_->currentItem());
}

void TRecoveryDialog::SetChosen(int row)
{
    list_->setCurrentItem(list_->topLevelItem(row));
}
