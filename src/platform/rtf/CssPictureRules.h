#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <tuple>

namespace rtf {

// The properties of a picture's size that styles give.
enum class PictureProperty { Width, Height, MaxWidth, MaxHeight };
constexpr int PicturePropertyCount = 4;

// A value a style declares for one of them, with what weighs it against others in the cascade.
struct DeclaredSize
{
    QString value;
    bool important = false;
    std::tuple<int, qsizetype, int> specificity{0, 0, 0}; // ids, classes, the element's name
    qsizetype order = 0;                                  // among the rules of the page

    // Whether it wins over `other`: important over not, then the weightier selector, then the later rule.
    bool winsOver(const DeclaredSize& other) const
    {
        return std::tie(important, specificity, order) >= std::tie(other.important, other.specificity, other.order);
    }
};

using DeclaredSizes = std::array<std::optional<DeclaredSize>, PicturePropertyCount>;

// The rules of a page's style sheets that size pictures: those whose selector names a picture by itself (img, a
// class, an id, or those together). Rules within at-rules and selectors of other elements around it are passed
// over. What they give a picture is looked up in the rules that can match it alone, so that many rules and many
// pictures of different classes cost no more than each picture's rules of its classes.
class CssPictureRules
{
public:
    // The rules of a style sheet's text, after those already taken.
    void addSheet(QStringView css);
    bool isEmpty() const { return m_rules.isEmpty(); }
    // Of each property, what the rules give a picture of these classes (as its attribute writes them) and id.
    DeclaredSizes of(QStringView classes, QStringView id);

private:
    struct Rule
    {
        bool img = false;
        QStringList classes; // without repeats, in order
        QString id;
        DeclaredSizes sizes;
    };
    void addRule(Rule rule);
    void index();

    QList<Rule> m_rules;
    QHash<QString, qsizetype> m_ruleOfSelector; // a selector written again adds to its rule
    qsizetype m_declared = 0;                   // declarations taken, in order
    bool m_indexed = false;
    QHash<QString, QList<qsizetype>> m_byId;
    QHash<QString, QList<qsizetype>> m_byClass; // each rule under the class of it that fewest rules name
    QList<qsizetype> m_ofAnyPicture;
    QHash<QString, DeclaredSizes> m_ofPicture; // by classes and id, as the pictures met so far
};

} // namespace rtf
