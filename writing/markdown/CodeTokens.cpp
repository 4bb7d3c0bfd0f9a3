#include "writing/markdown/CodeTokens.h"

namespace tivorel {

namespace {

CodeTokens::Tokenizer& installed()
{
    static CodeTokens::Tokenizer tokenizer;
    return tokenizer;
}

}  // namespace

void CodeTokens::setTokenizer(Tokenizer tokenizer)
{
    installed() = std::move(tokenizer);
}

QList<CodeTokens::Token> CodeTokens::tokens(QStringView line, const QString& language)
{
    if (!installed() || line.isEmpty())
        return {};
    return installed()(line, language);
}

DynamicColor CodeTokens::color(Role role)
{
    switch (role) {
    case Role::keyword:
        return {QColor(0xAD, 0x3D, 0xA4), QColor(0xFF, 0x7A, 0xB2)};
    case Role::string:
        return {QColor(0xC4, 0x1A, 0x16), QColor(0xFC, 0x6A, 0x5D)};
    case Role::comment:
        return {QColor(0x70, 0x7F, 0x8C), QColor(0x7F, 0x8C, 0x98)};
    case Role::number:
        return {QColor(0x1C, 0x00, 0xCF), QColor(0xD0, 0xBF, 0x69)};
    }
    return {};
}

}  // namespace tivorel
