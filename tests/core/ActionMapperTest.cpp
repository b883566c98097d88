// Bindings: keys, buttons, POV directions and axis sides to actions.
#include "Action.h"
#include "ActionMapper.h"
#include "DriveActions.h"
#include "GameConfiguration.h"
#include "InputKey.h"
#include "InputManager.h"

#include <gtest/gtest.h>

namespace
{
OIS::KeyEvent keyEvent(int code)
{
    // The event has no device and a text of 0; the tests rely on its key code alone.
    return OIS::KeyEvent(nullptr, static_cast<OIS::KeyCode>(code), 0);
}

// A joystick event only refers to its state, so the state lives here.
OIS::JoyStickState joystickState;

// The returned event refers to the shared joystickState, so the next axisEvent or povEvent
// overwrites it; each event must reach the mapper before another is made.
OIS::JoyStickEvent axisEvent(int axis, int position)
{
    joystickState.clear();
    // Sizing the axes to axis + 1 makes the index valid, and every lower axis is reset to a
    // default Axis, so only the asked axis moves.
    joystickState.mAxes.assign(static_cast<size_t>(axis) + 1, OIS::Axis());
    joystickState.mAxes[static_cast<size_t>(axis)].abs = position;
    return OIS::JoyStickEvent(nullptr, joystickState);
}

OIS::JoyStickEvent povEvent(int pov, int direction)
{
    joystickState.clear();
    // Clearing first means the new direction replaces any earlier one, and no other POV keeps a
    // direction.
    joystickState.mPOV[pov].direction = direction;
    return OIS::JoyStickEvent(nullptr, joystickState);
}

class ActionMapperTest : public ::testing::Test
{
protected:
    InputManager input;  // without devices: the mapper's registration is ignored
    ActionMapper mapper{&input};
    Action a, b;
};
}

TEST_F(ActionMapperTest, RebindingAKeyMovesItAndReturnsTheOldAction)
{
    // A free key returns nullptr; rebinding it to b gives back a, and the presses below reach b
    // only.
    EXPECT_EQ(nullptr, mapper.bind(InputKey(1, 200), &a));
    EXPECT_EQ(&a, mapper.bind(InputKey(1, 200), &b));
    mapper.keyPressed(keyEvent(200));
    EXPECT_FALSE(a.isPressed());
    EXPECT_TRUE(b.isPressed());
    mapper.keyReleased(keyEvent(200));
    EXPECT_FALSE(b.isPressed());
    // Type 0 is the undefined key: binding it returns nullptr, and key 200 keeps pressing b.
    EXPECT_EQ(nullptr, mapper.bind(InputKey(0, 200), &a)) << "an undefined key binds nothing";
    mapper.keyPressed(keyEvent(200));
    EXPECT_TRUE(b.isPressed());
}

TEST_F(ActionMapperTest, TheLastBoundKeyDecidesAnalog)
{
    // The axis-positive binding (type 7) makes a analog; the later keyboard binding (type 1) turns
    // that off without removing the axis binding.
    mapper.bind(InputKey(7, 0), &a);
    EXPECT_TRUE(a.isAnalog());
    mapper.bind(InputKey(1, 30), &a);
    EXPECT_FALSE(a.isAnalog());
    mapper.axisMoved(axisEvent(0, 32767), 0);
    EXPECT_FLOAT_EQ(1.0f, a.getValue()) << "the axis binding stays";
}

TEST_F(ActionMapperTest, AxisSides)
{
    mapper.bind(InputKey(7, 0), &a);
    mapper.bind(InputKey(8, 0), &b);
    struct Case
    {
        int position;
        float positive, negative;
    };
    // Axis 0's positive side feeds a and its negative side feeds b, each from 0 to 1: 32767 gives
    // a 1, -32768 gives b 1, and -16384 gives b 16384 / 32768 = 0.5. An analog value never presses
    // a.
    for (const Case& c : {Case{32767, 1, 0}, Case{-32768, 0, 1}, Case{0, 0, 0}, Case{-16384, 0, 0.5f}})
    {
        mapper.axisMoved(axisEvent(0, c.position), 0);
        EXPECT_FLOAT_EQ(c.positive, a.getValue()) << c.position;
        EXPECT_FLOAT_EQ(c.negative, b.getValue()) << c.position;
        EXPECT_FALSE(a.isPressed());
    }
    // Axis 1 is bound to nothing, so a, bound to axis 0, reads 0.
    mapper.axisMoved(axisEvent(1, 32767), 1);
    EXPECT_FLOAT_EQ(0.0f, a.getValue()) << "another axis";
}

TEST_F(ActionMapperTest, PovDirections)
{
    Action up, down, left, right;
    mapper.bind(InputKey(3, 0), &up);
    mapper.bind(InputKey(4, 0), &down);
    mapper.bind(InputKey(5, 0), &left);
    mapper.bind(InputKey(6, 0), &right);
    // A diagonal presses both of its parts; each later direction releases what it no longer holds,
    // and Centered releases all four.
    mapper.povMoved(povEvent(0, OIS::Pov::NorthEast), 0);
    EXPECT_TRUE(up.isPressed() && right.isPressed());
    EXPECT_FALSE(down.isPressed() || left.isPressed());
    mapper.povMoved(povEvent(0, OIS::Pov::West), 0);
    EXPECT_TRUE(left.isPressed());
    EXPECT_FALSE(up.isPressed() || right.isPressed() || down.isPressed());
    mapper.povMoved(povEvent(0, OIS::Pov::South), 0);
    EXPECT_TRUE(down.isPressed());
    EXPECT_FALSE(left.isPressed());
    mapper.povMoved(povEvent(0, OIS::Pov::Centered), 0);
    EXPECT_FALSE(up.isPressed() || down.isPressed() || left.isPressed() || right.isPressed());
}

TEST_F(ActionMapperTest, ButtonsPressAndRelease)
{
    mapper.bind(InputKey(2, 5), &a);
    // The button comes from the index argument, so an empty joystick state is enough.
    mapper.buttonPressed(OIS::JoyStickEvent(nullptr, OIS::JoyStickState()), 5);
    EXPECT_TRUE(a.isPressed());
    mapper.buttonReleased(OIS::JoyStickEvent(nullptr, OIS::JoyStickState()), 5);
    EXPECT_FALSE(a.isPressed());
}

TEST_F(ActionMapperTest, DriveActionsBindFromTheSettingsAndUnbindWhole)
{
    GameConfiguration config;
    // The handbrake goes on button 1, so bindAll must take each key from the configuration; the
    // keys pressed below, 200 and 20, are the ones the default settings give accelerate and reset
    // car, as the expectations show.
    config.setHandbrakeKey(InputKey(2, 1));
    DriveActions drive;
    drive.bindAll(&mapper, &config);
    mapper.keyPressed(keyEvent(200));
    mapper.keyPressed(keyEvent(20));
    mapper.buttonPressed(OIS::JoyStickEvent(nullptr, OIS::JoyStickState()), 1);
    EXPECT_TRUE(drive.accelerate.isPressed());
    EXPECT_TRUE(drive.resetCar.isPressed());
    EXPECT_TRUE(drive.handbrake.isPressed());
    EXPECT_FALSE(drive.brake.isPressed());

    mapper.keyPressed(keyEvent(19));  // reset-game is not a driving action

    // A new race unbinds the old actions and binds its own to the same keys: every key then
    // presses the new action, none the old one.
    drive.unbindAll(&mapper);
    DriveActions fresh;
    struct Case
    {
        const char* what;
        InputKey key;
        // References, so the checks below look at the very actions that drive and fresh hold.
        Action& old;
        Action& now;
    };
    const Case cases[] = {
        {"accelerate", config.getAccelerateKey(), drive.accelerate, fresh.accelerate},
        {"brake", config.getBrakeKey(), drive.brake, fresh.brake},
        {"left", config.getLeftKey(), drive.left, fresh.left},
        {"right", config.getRightKey(), drive.right, fresh.right},
        {"handbrake", config.getHandbrakeKey(), drive.handbrake, fresh.handbrake},
        {"change camera", config.getChangeCameraKey(), drive.changeCamera, fresh.changeCamera},
        {"reset car", config.getResetCarKey(), drive.resetCar, fresh.resetCar},
    };
    for (const Case& c : cases)
    {
        // One takePress first discards any press kept from before, so the check below sees only
        // what this setPressed does to an unbound action.
        c.old.takePress();
        // setPressed works on the InputKey itself, so the handbrake's button is driven the same
        // way as the keyboard keys.
        mapper.setPressed(c.key, true);
        EXPECT_FALSE(c.old.takePress()) << c.what << ": the unbound action is still pressed";
        mapper.setPressed(c.key, false);
    }
    fresh.bindAll(&mapper, &config);
    for (const Case& c : cases)
    {
        mapper.setPressed(c.key, true);
        // Binding fresh to the same keys must not give them back to the old action.
        EXPECT_FALSE(c.old.takePress()) << c.what;
        EXPECT_TRUE(c.now.isPressed()) << c.what;
        mapper.setPressed(c.key, false);
        EXPECT_FALSE(c.now.isPressed()) << c.what;
    }
}

TEST(InputKeyTest, OrderAndTexts)
{
    // Keys order by type first and by code only within a type: (2, 5) comes before (3, 0) and (1,
    // 300) before (2, 0), whatever the codes; negative values sort lowest, and a key is not less
    // than itself.
    EXPECT_TRUE(InputKey(2, 5) < InputKey(3, 0));
    EXPECT_TRUE(InputKey(1, 300) < InputKey(2, 0));
    EXPECT_TRUE(InputKey(-1, 0) < InputKey(0, -100));
    EXPECT_FALSE(InputKey(1, 1) < InputKey(1, 1));

    struct Case
    {
        InputKey key;
        const char* text;
    };
    // The text names the kind of binding from the type and its index from the code; type 0 reads
    // "Undefined", and type 9, outside the known kinds, gives an empty text. No keyboard key (type
    // 1) is listed.
    const Case cases[] = {
        {InputKey(3, 0), "Joystick: POV 0 Up"},     {InputKey(4, 1), "Joystick: POV 1 Down"},
        {InputKey(5, 2), "Joystick: POV 2 Left"},   {InputKey(6, 3), "Joystick: POV 3 Right"},
        {InputKey(8, 2), "Joystick: Axis 2 Neg"},   {InputKey(7, -1), "Joystick: Axis -1 Pos"},
        {InputKey(2, 7), "Joystick: Button 7"},     {InputKey(0, 5), "Undefined"},
        {InputKey(9, 1), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.key.toString(nullptr));
}
