#include "layername.h"

#include <QFile>

std::string LayerFileName(const QString& path)
{
#ifdef _WIN32
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString QtFileName(const std::string& name)
{
#ifdef _WIN32
    return QString::fromStdString(name);
#else
    return QFile::decodeName(QByteArray::fromStdString(name));
#endif
}

QString SystemText(const std::string& text)
{
#ifdef _WIN32
    return QString::fromStdString(text);
#else
    return QString::fromLocal8Bit(text.c_str());
#endif
}
