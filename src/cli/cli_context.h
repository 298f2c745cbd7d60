#pragma once
// What every rupa-cli command shares: the program folder and user it reads,
// and the rule that it only reads (messages go to standard error, questions
// are answered as if nobody were there, nothing is ever written).
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace rupa::cli {

struct Context {
    QString programFolder; // ends with "/"
    QString userName;
    QStringList args; // the command's own arguments
    QTextStream* out = nullptr;
    QTextStream* err = nullptr;
};

} // namespace rupa::cli
