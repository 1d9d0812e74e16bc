#pragma once

#include <QStringList>

// While it lives, assistive technology listens as a screen reader would (the platform's accessibility is switched on,
// which the offscreen platform leaves off) and every change of a checked state the program tells it is recorded by
// the name of what changed. One at a time.
class ToldCheckChanges
{
public:
    ToldCheckChanges();
    ~ToldCheckChanges();
    ToldCheckChanges(const ToldCheckChanges&) = delete;
    ToldCheckChanges& operator=(const ToldCheckChanges&) = delete;

    // The names told so far, sorted.
    QStringList names() const;

private:
    QStringList m_names;
};
