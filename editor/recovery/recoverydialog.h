// The question at start when editors that are gone left unsaved skins behind: which skin,
// its file (or that it was never saved) and when it was copied; Recover, Discard, Later.
#pragma once

#include "recovery/recoverycopies.h"

#include <QDialog>

class QTreeWidget;

class TRecoveryDialog : public QDialog
{
    Q_OBJECT

public:
    // The results of exec(): Later is a rejection.
    enum Choice { Later = QDialog::Rejected, Recover = 10, Discard = 11 };

    TRecoveryDialog(const QList<TRecoveryCopies::TCopy>& copies, QWidget* parent = nullptr);

    // The row the user chose, 0 for the newest.
    int Chosen() const;
    void SetChosen(int row);

private:
    QTreeWidget* list_;
};
