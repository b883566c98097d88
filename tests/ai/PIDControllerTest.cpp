// The drivers' controllers: the sliding-window PID and the self-tuning one.
#include "ai/AdaptivePIDController.h"
#include "ai/PIDController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float kStep = 0.01f;  // seconds, the physics step the drivers run at
}

TEST(PIDController, FreshAndResetControllersOutputNothing)
{
    PIDController pid;
    pid.setGains(2.0f, 3.0f, 4.0f);
    // The first pass checks a fresh controller and the second the same controller after fifteen
    // samples and a reset, so reset must bring error, integral, derivative and output back to
    // zero.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(pid.getError(), 0.0f);
        EXPECT_EQ(pid.getIntegral(), 0.0f);
        EXPECT_EQ(pid.getDerivative(), 0.0f);
        EXPECT_EQ(pid.getOutput(), 0.0f);
        for (int i = 0; i < 15; ++i)
            pid.addSample(1.5f * i, kStep);
        pid.reset();
    }
    EXPECT_EQ(pid.getKp(), 2.0f) << "reset keeps the gains";
}

TEST(PIDController, OneSampleHasNoDerivative)
{
    PIDController pid;
    pid.setGains(2.0f, 3.0f, 4.0f);
    pid.addSample(0.5f, 0.02f);
    EXPECT_EQ(pid.getDerivative(), 0.0f);
    // With one sample the integral is 0.5 * 0.02 = 0.01 and there is no earlier sample to
    // difference, so the output is only 2 * 0.5 + 3 * 0.01 = 1.03.
    EXPECT_FLOAT_EQ(pid.getOutput(), 2.0f * 0.5f + 3.0f * 0.5f * 0.02f);
}

TEST(PIDController, IntegralCoversTheLastTenSamples)
{
    PIDController pid;
    float sumOfLastTen = 0.0f;
    // The integral is each sample times its step, summed over a window of the ten newest samples.
    for (int i = 1; i <= 25; ++i)
    {
        pid.addSample(static_cast<float>(i), kStep);
        if (i > 15)
            sumOfLastTen += static_cast<float>(i);
        if (i == 11)
        {
            // After eleven samples the window holds 2 to 11, which sum to 65, so the integral is
            // 0.65.
            EXPECT_NEAR(pid.getIntegral(), (2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11) * kStep, 1e-4f)
                << "the eleventh sample drops the first";
        }
    }
    // The last ten samples are 16 to 25, which sum to 205, so 2.05 is expected; the looser
    // tolerance allows for float rounding over twenty-five samples.
    EXPECT_NEAR(pid.getIntegral(), sumOfLastTen * kStep, 1e-3f) << "the window keeps sliding";
}

TEST(PIDController, DerivativeOfTheLastTwoSamples)
{
    struct Case
    {
        const char* what;
        float newestStep;
        float expected;
    };
    // The derivative is the difference of the two newest samples over the newest step only, so the
    // older step of 0.05 is never used: 0.5 / 0.01 = 50 and 0.5 / 0.0011 ≈ 454.5, while a step of
    // 0.001 or less, zero included, gives the fixed 999999 instead of a huge or infinite quotient.
    const Case cases[] = {
        {"a normal step", 0.01f, (0.7f - 0.2f) / 0.01f},
        {"just above the limit", 0.0011f, (0.7f - 0.2f) / 0.0011f},
        {"at the limit it saturates", 0.001f, 999999.0f},
        {"a zero step saturates", 0.0f, 999999.0f},
    };
    for (const Case& c : cases)
    {
        PIDController pid;
        // Only Kd is set, so the output is exactly twice the derivative.
        pid.setGains(0.0f, 0.0f, 2.0f);
        pid.addSample(0.2f, 0.05f);
        pid.addSample(0.7f, c.newestStep);
        EXPECT_FLOAT_EQ(pid.getDerivative(), c.expected) << c.what;
        EXPECT_FLOAT_EQ(pid.getOutput(), 2.0f * c.expected) << c.what;
    }
}

TEST(AdaptivePIDController, TunesOneGainAtATimeInTurn)
{
    AdaptivePIDController adaptive;
    // Forty steps of 0.01 s make 0.4 s, and 0.4 / 0.06 ≈ 6.7 turns, so the expected list has seven
    // turns that rotate through gains 0, 1 and 2 and start again at 0.
    adaptive.setPeriod(0.06f);
    std::vector<int> turns;
    for (int step = 0; step < 40; ++step)
    {
        adaptive.update(kStep, 1.0f, 0.0f, 1.0f);
        // With a positive period some gain is always being tuned, so the index is never -1 here.
        ASSERT_GE(adaptive.tunedGain(), 0);
        if (turns.empty() || turns.back() != adaptive.tunedGain())
            turns.push_back(adaptive.tunedGain());
    }
    EXPECT_EQ(turns, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));

    // Each turn lasts about six steps; rounding of the float sum may move a switch by one.
    AdaptivePIDController counted;
    counted.setPeriod(0.06f);
    int stepsOfP = 0;
    for (int step = 0; step < 12; ++step)
    {
        counted.update(kStep, 1.0f, 0.0f, 1.0f);
        stepsOfP += counted.tunedGain() == 0;
    }
    EXPECT_GE(stepsOfP, 5);
    EXPECT_LE(stepsOfP, 6);
}

TEST(AdaptivePIDController, MovesTheTunedGainTowardsTheReferenceWithinItsLimits)
{
    // A closed loop: the measured value follows the gain (actual = slope * gain + offset), so
    // the gain that meets the reference of 0.4 is known, and so is the way each step must go.
    struct Case
    {
        const char* what;
        float slope, offset;
        float start;
        float minimum, maximum;
        float settlesAt;
    };
    // Both loops reach the reference 0.4 at gain 0.2, since 2 * 0.2 = 0.4 and -2 * 0.2 + 0.8 =
    // 0.4; the last two ranges exclude 0.2, so the gain must stop at the nearer limit, 0.22 or
    // 0.18.
    const Case cases[] = {
        {"too high, the value rises with the gain", 2.0f, 0.0f, 0.25f, 0.0f, 0.3f, 0.2f},
        {"too low, the value rises with the gain", 2.0f, 0.0f, 0.15f, 0.0f, 0.3f, 0.2f},
        {"too high, the value falls with the gain", -2.0f, 0.8f, 0.25f, 0.0f, 0.3f, 0.2f},
        {"too low, the value falls with the gain", -2.0f, 0.8f, 0.15f, 0.0f, 0.3f, 0.2f},
        {"the best gain lies below the range", 2.0f, 0.0f, 0.28f, 0.22f, 0.3f, 0.22f},
        {"the best gain lies above the range", -2.0f, 0.8f, 0.12f, 0.1f, 0.18f, 0.18f},
    };
    constexpr float kReference = 0.4f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AdaptivePIDController adaptive;
        // Two hundred steps of 0.01 s last two seconds, which is less than the ten-second period,
        // so the turn never leaves gain 0 and gains 1 and 2 must report no change.
        adaptive.setPeriod(10.0f);  // P only
        adaptive.setRate(0, 5.0f);
        adaptive.setLimits(0, c.minimum, c.maximum);
        adaptive.setGains(c.start, 0.0f, 0.0f);
        int wrongWay = 0;
        for (int step = 1; step <= 200; ++step)
        {
            const float before = adaptive.getGain(0);
            // The measured value is computed from the gain before this update, so each update sees
            // the effect of the previous change.
            adaptive.update(kStep, 1.0f, kReference, c.slope * before + c.offset);
            const float after = adaptive.getGain(0);
            ASSERT_GE(after, c.minimum);
            ASSERT_LE(after, c.maximum);
            EXPECT_EQ(adaptive.getLastGainChange(1), 0.0f);
            EXPECT_EQ(adaptive.getLastGainChange(2), 0.0f);
            // The first step has no earlier change to learn the slope from: it only guesses.
            if (step > 1 && std::fabs(after - before) > 1e-6f)
                wrongWay += (after - before) * (c.settlesAt - before) < 0.0f;
        }
        EXPECT_EQ(wrongWay, 0) << "steps that moved the gain away from the best one";
        EXPECT_NEAR(adaptive.getGain(0), c.settlesAt, 1e-3f);
        // Ki and Kd stay zero and the error passed in is 1.0, so only the tuned gain times 1.0
        // remains.
        EXPECT_FLOAT_EQ(adaptive.getOutput(), adaptive.getGain(0) * 1.0f) << "the inner controller got the gain";
    }
}

TEST(AdaptivePIDController, SensitivityFallsBackToTheSignAndIsCappedAt1000)
{
    AdaptivePIDController adaptive;
    adaptive.setPeriod(10.0f);
    adaptive.setRate(0, 0.001f);
    adaptive.setLimits(0, -1e9f, 1e9f);

    // No earlier change: the sensitivity is the sign of the error's rate, +1 here.
    adaptive.update(kStep, 1.0f, 0.0f, 0.5f);
    // The measured value is 0.5 above the reference of 0, and the sensitivity is +1, so the change
    // is -0.001 * 0.5 * 1 = -0.0005.
    EXPECT_FLOAT_EQ(adaptive.getLastGainChange(0), -0.001f * 0.5f * 1.0f);

    // The error jumps while the last change was tiny: the ratio is capped at 1000.
    adaptive.update(kStep, 1.0f, 0.0f, 2.0f);
    // The tuning error rose by 1.5 while the gain last moved by -0.0005, a ratio of -3000; it is
    // cut to -1000 keeping its sign, so the gain change is +2.
    EXPECT_FLOAT_EQ(adaptive.getLastGainChange(0), -0.001f * 2.0f * -1000.0f);
}

TEST(AdaptivePIDController, StepsWithinTheThresholdTuneNothing)
{
    AdaptivePIDController adaptive;
    adaptive.setPeriod(10.0f);
    adaptive.setRate(0, 1.0f);
    adaptive.setThreshold(0, 0.5f);
    adaptive.setLimits(0, -10.0f, 10.0f);
    adaptive.setGains(1.0f, 0.0f, 0.0f);
    adaptive.update(kStep, 0.5f, 0.0f, 3.0f);  // |error| == threshold
    EXPECT_EQ(adaptive.getGain(0), 1.0f);
    EXPECT_EQ(adaptive.getLastGainChange(0), 0.0f);
    // An error of 0.6, just above the 0.5 threshold, lets the rate of 1.0 move the gain, whereas
    // at exactly 0.5 nothing was tuned.
    adaptive.update(kStep, 0.6f, 0.0f, 3.5f);
    EXPECT_NE(adaptive.getGain(0), 1.0f) << "above the threshold the gain moves";
}

TEST(AdaptivePIDController, DegenerateSettingsNeverProduceInfinityOrNaN)
{
    struct Case
    {
        const char* what;
        bool adaptive;
        int mode;
        float period;
        float dt;
    };
    // In every case the measured value equals the reference, so the tuning error and the
    // sensitivity are zero; none of these settings may turn that zero, or a zero step, into a
    // non-finite output, and gain 0 must keep its start value.
    const Case cases[] = {
        {"adaptation off", false, 0, 0.06f, kStep},
        {"no period means no tuning", true, 0, 0.0f, kStep},
        {"a negative period means no tuning", true, 0, -1.0f, kStep},
        {"normalised rule with a zero sensitivity", true, 4, 10.0f, kStep},
        {"an unknown mode", true, 7, 10.0f, kStep},
        {"a zero time step", true, 0, 10.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        AdaptivePIDController adaptive;
        adaptive.setAdaptive(c.adaptive);
        adaptive.setMode(c.mode);
        adaptive.setPeriod(c.period);
        adaptive.setRate(0, 1.0f);
        adaptive.setLimits(0, -10.0f, 10.0f);
        adaptive.setGains(1.0f, 0.5f, 0.1f);
        for (int step = 0; step < 20; ++step)
            adaptive.update(c.dt, 0.2f, 0.0f, 0.0f);  // on target: zero sensitivity
        EXPECT_TRUE(std::isfinite(adaptive.getOutput())) << c.what;
        EXPECT_EQ(adaptive.getGain(0), 1.0f) << c.what;
        // A period of zero or below turns the rotation off entirely, which is reported as tuned
        // gain -1.
        if (c.period <= 0.0f)
        {
            EXPECT_EQ(adaptive.tunedGain(), -1) << c.what;
        }
    }
}

TEST(AdaptivePIDController, HistoryResetKeepsTheTunedGains)
{
    AdaptivePIDController adaptive;
    adaptive.setGains(0.4f, 0.2f, 0.1f);
    adaptive.update(kStep, 1.0f, 0.0f, 0.0f);
    // resetPID clears the inner controller's output but leaves the gains as they were, while reset
    // also sets the gains back to zero.
    adaptive.resetPID();
    EXPECT_EQ(adaptive.getOutput(), 0.0f);
    EXPECT_EQ(adaptive.getGain(0), 0.4f);
    adaptive.reset();
    EXPECT_EQ(adaptive.getGain(0), 0.0f);
}
