#pragma once

#include "guide/OnboardingPlan.h"

#include <QWidget>

class AppState;
class Database;
class QLabel;
class QVBoxLayout;
class SlidingPages;
class StepCapsules;

// The first-run setup guide: four pages (working hours; lunch and work days; work
// rhythm; the recommendation), then "Get Started" writes the choices and restarts the
// cycle. "Skip" finishes without writing; the window's own close button finishes
// nothing, so the guide comes back at the next start. Back and Next slide the pages;
// the whole view is built anew when the appearance or the interface language changes.
class OnboardingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 420;
    static constexpr int kPages = 4;

    OnboardingView(AppState& state, Database& database, QWidget* parent = nullptr);

    int step() const { return m_step; }
    const OnboardingPlan& plan() const { return m_plan; }

    void goNext();
    void goBack();
    // The eight settings the guide decides, one write each.
    void applySettings();
    // Marks the guide done, restarts the cycle with the settings in force, closes.
    void finishOnboarding();

private:
    void rebuild();
    // Moves to `m_step`: the pages slide, the capsules ease, the buttons change at once.
    void showStep();
    QWidget* buildHeader();
    QWidget* buildFooter();
    QWidget* buildPage(int page);
    QWidget* welcomePage();
    QWidget* lunchPage();
    QWidget* rhythmPage();
    QWidget* summaryPage();
    // Refreshes the texts that follow the choices (slider values, summary).
    void refreshValues();

    AppState& m_state;
    Database& m_database;
    OnboardingPlan m_plan;
    int m_step = 0;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    StepCapsules* m_capsules = nullptr;
    SlidingPages* m_pages = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_workValue = nullptr;
    QLabel* m_breakValue = nullptr;
    QLabel* m_effectiveValue = nullptr;
    QLabel* m_intervalValue = nullptr;
    QLabel* m_durationValue = nullptr;
    QLabel* m_goalValue = nullptr;
    QLabel* m_recommendation = nullptr;
};
