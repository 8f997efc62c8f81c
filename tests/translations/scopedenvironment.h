// A row's language variables, set for this process (and the programs it starts) and put
// back as they were after.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QtGlobal>

using TEnvironment = QList<QPair<QString, QString>>;
// Registering the list as a metatype lets a test table hold it as a column and fetch it back with
// QFETCH.
Q_DECLARE_METATYPE(TEnvironment)

class TScopedEnvironment
{
public:
    // Clears the four variables before applying the row, so settings of the machine running the
    // tests cannot decide the outcome. Only these four are put back, so a row should name no
    // others.
    explicit TScopedEnvironment(const TEnvironment& variables)
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            saved_ << qMakePair(QByteArray(name), qgetenv(name));
            // An unset and an empty variable both read as an empty array, so this flag tells them
            // apart; both reads must precede the unset.
            was_ << qEnvironmentVariableIsSet(name);
            qunsetenv(name);
        }
        for (const auto& [name, value] : variables)
            qputenv(name.toLatin1().constData(), value.toUtf8());
    }
    ~TScopedEnvironment()
    {
        for (qsizetype i = 0; i < saved_.size(); ++i) {
            if (was_[i])
                qputenv(saved_[i].first.constData(), saved_[i].second);
            else
                qunsetenv(saved_[i].first.constData());
        }
    }

private:
    QList<QPair<QByteArray, QByteArray>> saved_;
    QList<bool> was_;
};
