/*
 * Reads a record selection formula into a tree of Node values and tests records against it.
 * tokenize splits the text into tokens that carry 1-based positions. Parser then builds the tree
 * by recursive descent, with "or" binding loosest, then "and", "not", and then comparisons and
 * "in" lists, adding each field it meets to the formula's field list. matches walks the tree,
 * asking the caller's lookup for each field's value, and describe writes the tree back in full
 * parentheses. Every syntax error throws VbError InvalidCall naming the character where it was
 * found.
 */
#include "platform/report/selectionformula.h"

#include "platform/report/reportvalue.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QList>
#include <QSet>

namespace nelbo::report {

// Which members count depends on kind. And and Or use left and right, and Not uses only left.
// Compare uses its two operands and op, and In uses its operand in left with list and caseless.
// Field uses its name, and Literal its value.
struct SelectionFormula::Node {
    enum class Kind { And, Or, Not, Compare, In, Field, Literal };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

    Kind kind = Kind::Literal;
    Op op = Op::Eq;
    QString field;   // Field
    QVariant literal; // Literal
    std::shared_ptr<const Node> left, right;
    QVariantList list;      // In: the values, in the order written
    QSet<QString> caseless; // In: the texts among them, folded, for a lookup in one step
};

namespace {

using Node = SelectionFormula::Node;
using NodePtr = std::shared_ptr<const Node>;

struct Token {
    enum class Kind { Field, Text, Number, Word, Op, Open, Close, OpenList, CloseList, Comma, End };
    Kind kind = Kind::End;
    QString text;
    int position = 0; // 1-based, for messages
};

[[noreturn]] void fail(const QString& what, int position)
{
    throw VbError(err::InvalidCall,
                  QStringLiteral("The record selection formula is not valid: %1 at character %2.").arg(what).arg(position));
}

QList<Token> tokenize(const QString& text)
{
    QList<Token> tokens;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        const int start = i + 1;
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('{')) {
            // A field runs to the next closing brace and is trimmed, so "{ Orders.Total }" gives
            // "Orders.Total". An empty name, or one holding another opening brace, fails.
            const int close = int(text.indexOf(QLatin1Char('}'), i + 1));
            if (close < 0)
                fail(QStringLiteral("a field name has no closing brace"), start);
            const QString name = text.mid(i + 1, close - i - 1).trimmed();
            if (name.isEmpty() || name.contains(QLatin1Char('{')))
                fail(QStringLiteral("a field name is missing"), start);
            tokens.append({Token::Kind::Field, name, start});
            i = close + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == c) {
                    // Either quote mark may open a text, and only the same mark closes it.
                    // Doubled, it stands for one mark, so 'O''Brien' reads O'Brien while "O'Brien"
                    // needs no doubling.
                    if (i + 1 < n && text.at(i + 1) == c) { // a doubled quote stands for one
                        value += c;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                fail(QStringLiteral("a text has no closing quote"), start);
            tokens.append({Token::Kind::Text, value, start});
        } else if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1).isDigit())) {
            int j = i + 1;
            while (j < n && (text.at(j).isDigit() || text.at(j) == QLatin1Char('.')))
                ++j;
            tokens.append({Token::Kind::Number, text.mid(i, j - i), start});
            i = j;
        } else if (c.isLetter()) {
            int j = i + 1;
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('_')))
                ++j;
            tokens.append({Token::Kind::Word, text.mid(i, j - i), start});
            i = j;
        } else if (c == QLatin1Char('(')) {
            tokens.append({Token::Kind::Open, QStringLiteral("("), start});
            ++i;
        } else if (c == QLatin1Char(')')) {
            tokens.append({Token::Kind::Close, QStringLiteral(")"), start});
            ++i;
        } else if (c == QLatin1Char('[')) {
            tokens.append({Token::Kind::OpenList, QStringLiteral("["), start});
            ++i;
        } else if (c == QLatin1Char(']')) {
            tokens.append({Token::Kind::CloseList, QStringLiteral("]"), start});
            ++i;
        } else if (c == QLatin1Char(',')) {
            tokens.append({Token::Kind::Comma, QStringLiteral(","), start});
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op(c);
            // A second character joins only to make "<=", ">=", "<>" or "==". So "=<" splits into
            // "=" and then "<", which the parser rejects as an operand.
            if (i + 1 < n && (text.at(i + 1) == QLatin1Char('=') || (c == QLatin1Char('<') && text.at(i + 1) == QLatin1Char('>'))))
                op += text.at(i + 1);
            if (op == QLatin1String("=="))
                fail(QStringLiteral("\"==\" is not an operator"), start);
            tokens.append({Token::Kind::Op, op, start});
            i += int(op.size());
        } else {
            fail(QStringLiteral("unexpected \"%1\"").arg(c), start);
        }
    }
    // End sits one past the last character, so a formula cut short is reported just after its
    // text.
    tokens.append({Token::Kind::End, {}, n + 1});
    return tokens;
}

class Parser {
public:
    Parser(QList<Token> tokens, QStringList& fields) : m_tokens(std::move(tokens)), m_fields(fields) {}

    NodePtr parse()
    {
        NodePtr root = parseOr();
        if (peek().kind != Token::Kind::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(peek().text), peek().position);
        return root;
    }

private:
    const Token& peek() const { return m_tokens.at(m_pos); }
    Token take() { return m_tokens.at(m_pos++); }
    bool takeWord(const char* word)
    {
        if (peek().kind == Token::Kind::Word && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            ++m_pos;
            return true;
        }
        return false;
    }

    static NodePtr join(Node::Kind kind, NodePtr left, NodePtr right)
    {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Chains group to the left, so "a or b or c" becomes Or(Or(a, b), c). Since each side is
    // parsed by parseAnd, "a or b and c" becomes Or(a, And(b, c)).
    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (takeWord("or"))
            left = join(Node::Kind::Or, left, parseAnd());
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (takeWord("and"))
            left = join(Node::Kind::And, left, parseNot());
        return left;
    }

    NodePtr parseNot()
    {
        // "not" applies to the next comparison or parenthesised group and may repeat, as in "not
        // not {Paid}".
        if (takeWord("not"))
            return join(Node::Kind::Not, parseNot(), nullptr);
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        if (peek().kind == Token::Kind::Open) {
            take();
            NodePtr inner = parseOr();
            if (peek().kind != Token::Kind::Close)
                fail(QStringLiteral("a closing parenthesis is missing"), peek().position);
            take();
            return inner;
        }
        NodePtr left = parseOperand();
        if (takeWord("in"))
            return parseList(left);
        if (peek().kind != Token::Kind::Op) {
            // Only a field may stand without an operator, and it is then tested as yes/no; a bare
            // literal such as "true" fails here.
            if (left->kind == Node::Kind::Field)
                return left; // a yes/no field on its own
            fail(QStringLiteral("a comparison is missing"), peek().position);
        }
        const Token op = take();
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Compare;
        static const QList<std::pair<QString, Node::Op>> ops = {
            {QStringLiteral("="), Node::Op::Eq},  {QStringLiteral("<>"), Node::Op::Ne}, {QStringLiteral("<"), Node::Op::Lt},
            {QStringLiteral("<="), Node::Op::Le}, {QStringLiteral(">"), Node::Op::Gt},  {QStringLiteral(">="), Node::Op::Ge},
        };
        bool known = false;
        // The right side is one operand, so comparisons do not chain: in "{a} < {b} < 3" the
        // second "<" is left over and parse rejects it.
        for (const auto& [text, value] : ops) {
            if (text == op.text) {
                node->op = value;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("\"%1\" is not an operator").arg(op.text), op.position);
        node->left = left;
        node->right = parseOperand();
        return node;
    }

    // "[value, value, ...]" after "in"; an empty list selects nothing.
    NodePtr parseList(NodePtr left)
    {
        // Commas separate items, but none may lead or trail: "[1,]" fails when parseOperand meets
        // the closing bracket.
        if (peek().kind != Token::Kind::OpenList)
            fail(QStringLiteral("a list in brackets is missing"), peek().position);
        take();
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::In;
        node->left = std::move(left);
        while (peek().kind != Token::Kind::CloseList) {
            if (!node->list.isEmpty()) {
                if (peek().kind != Token::Kind::Comma)
                    fail(QStringLiteral("a comma or closing bracket is missing"), peek().position);
                take();
            }
            const NodePtr value = parseOperand();
            // Fields are refused inside a list; the position given is that of the token
            // parseOperand just took.
            if (value->kind != Node::Kind::Literal)
                fail(QStringLiteral("a list holds values only"), m_tokens.at(m_pos - 1).position);
            node->list.append(value->literal);
            // Only texts go into the folded set, so 'abc' later matches "ABC"; numbers and yes/no
            // values stay in list alone.
            if (value->literal.typeId() == QMetaType::QString)
                node->caseless.insert(value->literal.toString().toCaseFolded());
        }
        take();
        return node;
    }

    NodePtr parseOperand()
    {
        const Token token = take();
        auto node = std::make_shared<Node>();
        switch (token.kind) {
        case Token::Kind::Field:
            node->kind = Node::Kind::Field;
            node->field = token.text;
            // Each field is listed once, ignoring case, in the order first written and with the
            // case of its first use.
            if (!m_fields.contains(token.text, Qt::CaseInsensitive))
                m_fields.append(token.text);
            return node;
        case Token::Kind::Text:
            node->literal = token.text;
            return node;
        case Token::Kind::Number: {
            bool ok = false;
            // Every number becomes a double, so "3" is 3.0 and meets field values through
            // compareValues.
            const double value = token.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("\"%1\" is not a number").arg(token.text), token.position);
            node->literal = value;
            return node;
        }
        case Token::Kind::Word:
            // True and false in any case are yes/no literals; any other word falls through to the
            // error below.
            if (token.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || token.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                node->literal = token.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                return node;
            }
            break;
        case Token::Kind::End:
            fail(QStringLiteral("the formula ends too soon"), token.position);
        default:
            break;
        }
        fail(QStringLiteral("unexpected \"%1\"").arg(token.text), token.position);
    }

    QList<Token> m_tokens;
    QStringList& m_fields;
    int m_pos = 0;
};

QVariant operandValue(const Node& node, const SelectionFormula::Lookup& lookup)
{
    return node.kind == Node::Kind::Field ? lookup(node.field) : node.literal;
}

// Null is false and numbers are true when nonzero. Text is true only as "true" in any case, "-1"
// or "1" after trimming, so "Yes" and "0" are false.
bool truthy(const QVariant& value)
{
    if (value.isNull())
        return false;
    if (IsNumberValue(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("-1")
        || text == QLatin1String("1");
}

bool evaluate(const Node& node, const SelectionFormula::Lookup& lookup)
{
    switch (node.kind) {
    // And and Or stop early, so the right side's fields are not looked up when the left side
    // decides.
    case Node::Kind::And: return evaluate(*node.left, lookup) && evaluate(*node.right, lookup);
    case Node::Kind::Or: return evaluate(*node.left, lookup) || evaluate(*node.right, lookup);
    case Node::Kind::Not: return !evaluate(*node.left, lookup);
    case Node::Kind::Field: return truthy(lookup(node.field));
    case Node::Kind::Literal: return truthy(node.literal);
    case Node::Kind::In: {
        const QVariant value = operandValue(*node.left, lookup);
        if (value.isNull())
            return false;
        // Text against text is a lookup; anything else compares as "=" does.
        const bool text = value.typeId() == QMetaType::QString;
        // A text value meets text items only through the folded set, so the loop skips them. Other
        // items go through compareValues, so a text that reads as 5 matches a listed 5, and a
        // number 12 matches a listed '12'.
        if (text && node.caseless.contains(value.toString().toCaseFolded()))
            return true;
        for (const QVariant& item : node.list)
            if (!(text && item.typeId() == QMetaType::QString) && compareValues(value, item) == 0)
                return true;
        return false;
    }
    case Node::Kind::Compare: {
        const QVariant a = operandValue(*node.left, lookup);
        const QVariant b = operandValue(*node.right, lookup);
        // A Null on either side makes every operator false, "<>" included: a Null field is neither
        // equal nor unequal to 'x'.
        if (a.isNull() || b.isNull())
            return false;
        // Order comes from compareValues, so a number field of 10 is greater than the text '9',
        // while two texts compare without regard to case.
        const int order = compareValues(a, b);
        switch (node.op) {
        case Node::Op::Eq: return order == 0;
        case Node::Op::Ne: return order != 0;
        case Node::Op::Lt: return order < 0;
        case Node::Op::Le: return order <= 0;
        case Node::Op::Gt: return order > 0;
        case Node::Op::Ge: return order >= 0;
        }
    }
    }
    return false;
}

QString literalText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString describeNode(const Node& node)
{
    // Indexed by int(node.op), so this list must follow the order of Node::Op.
    static const char* const ops[] = {"=", "<>", "<", "<=", ">", ">="};
    switch (node.kind) {
    // Each group is wrapped, showing how precedence grouped: "{a} = 1 or {b} = 2 and {c} = 3"
    // describes as "((a = 1) or ((b = 2) and (c = 3)))", with field names written without braces.
    case Node::Kind::And: return QStringLiteral("(%1 and %2)").arg(describeNode(*node.left), describeNode(*node.right));
    case Node::Kind::Or: return QStringLiteral("(%1 or %2)").arg(describeNode(*node.left), describeNode(*node.right));
    case Node::Kind::Not: return QStringLiteral("(not %1)").arg(describeNode(*node.left));
    case Node::Kind::In: {
        QStringList values;
        for (const QVariant& item : node.list)
            values.append(literalText(item));
        return QStringLiteral("(%1 in [%2])").arg(describeNode(*node.left), values.join(QStringLiteral(", ")));
    }
    case Node::Kind::Field: return node.field;
    case Node::Kind::Literal: return literalText(node.literal);
    case Node::Kind::Compare:
        return QStringLiteral("(%1 %2 %3)")
            .arg(describeNode(*node.left), QLatin1String(ops[int(node.op)]), describeNode(*node.right));
    }
    return {};
}

} // namespace

SelectionFormula::SelectionFormula() = default;

// Blank or whitespace-only text gives a formula with no root and no fields; otherwise tokenize
// reports lexical errors before the parser runs.
SelectionFormula SelectionFormula::parse(const QString& text)
{
    SelectionFormula formula;
    if (text.trimmed().isEmpty())
        return formula;
    Parser parser(tokenize(text), formula.m_fields);
    formula.m_root = parser.parse();
    return formula;
}

bool SelectionFormula::matches(const Lookup& lookup) const
{
    // With no root, every record is kept.
    return !m_root || evaluate(*m_root, lookup);
}

QString SelectionFormula::describe() const
{
    return m_root ? describeNode(*m_root) : QString();
}

} // namespace nelbo::report
