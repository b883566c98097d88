// The car file reader: the shipped Roadster, the format's rules, and every kind of bad
// file refused with an error that names the file and the problem.
#include "XMLParser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Built from the source folder the build passes in, so the test reads the car file that ships with
// the game.
const std::string kRoadster = std::string(QUILLMOR_SOURCE_DIR) + "/media/cars/Roadster.xml";

// The cameras a car needs; a test's own <Cams> and <CamSetup>, put before these, win.
const std::string kFollowCamera =
    "<Cams><C name=\"follow\"><Position/><LookAt/></C></Cams><CamSetup followCam=\"follow\"/>";

// A small valid car; the tests put parts into it.
std::string carFile(const std::string& inside, const std::string& root = "Car", const std::string& cameras = kFollowCamera)
{
    // The root name is a parameter so that one case can test a wrong root; mass 900 and air
    // resistance 0.2 are read back by GearsIncludeTheFinalDrive, and inside goes before the
    // cameras so that a test's own camera elements come first.
    return "<" + root + " name=\"Red\" mass=\"900\" airresistance=\"0.2\">"
           "<Meshes><Graphic>red.mesh</Graphic><Physic>redHull.mesh</Physic></Meshes>" +
           inside + cameras + "</" + root + ">";
}

// A driven, braked wheel with a positive radius and suspension, a position, a mesh and a tyre
// name; it passes the wheel checks that the bad-file cases break one at a time.
const std::string kWheel = "<Wheel type=\"drive\" radius=\"0.3\" suspension=\"0.2\" hasbreaks=\"true\">"
                           "<Position x=\"1\" y=\"2\" z=\"3\"/><Mesh>w.mesh</Mesh><Tire>t</Tire></Wheel>";
}

TEST(CarFile, TheShippedRoadsterLoadsWhole)
{
    // loadCar throws DataFileError on a bad file, as the later tests show, so reaching the check
    // means the file loaded.
    auto car = XMLParser::getInstance()->loadCar(kRoadster);
    ASSERT_TRUE(car);
    const VehicleDesc& v = car->vehicle;
    EXPECT_EQ("Roadster", car->name);
    EXPECT_EQ("Roadster", v.name);
    EXPECT_EQ("Roadster.mesh", v.graphicMesh);
    EXPECT_EQ("RoadsterHull.mesh", v.physicsMesh);
    ASSERT_EQ(4u, v.wheels.size());
    EXPECT_EQ(Wheel::kSteered, v.wheels[0].type);
    EXPECT_EQ(Wheel::kDriven, v.wheels[3].type);
    EXPECT_TRUE(v.wheels[3].hasBrakes);
    EXPECT_FLOAT_EQ(1.667f, v.wheels[0].tires.longitudinal.stiffnessFactor);
    EXPECT_FLOAT_EQ(0.45f, v.wheels[0].tires.lateralSlip.extremumValue);
    ASSERT_EQ(5u, v.gearbox.forwardRatios.size());
    // Each stored forward ratio is the gear's own ratio times the final drive, here 3.5 × 3.7; the
    // backward ratio is multiplied the same way and keeps its sign.
    EXPECT_FLOAT_EQ(3.5f * 3.7f, v.gearbox.forwardRatios[0]);
    EXPECT_FLOAT_EQ(-3.2f * 3.7f, v.gearbox.backwardRatio);
    EXPECT_FLOAT_EQ(7000.0f, v.motor.maxRpm);
    EXPECT_GT(v.steeringRestriction.getPointCount(), 2u);
    ASSERT_EQ(4u, car->motorSounds.size());
    EXPECT_EQ(2u, car->motorSounds[1].fadeSlopes.size());
    EXPECT_TRUE(car->motorSounds[1].pitchControl);
    EXPECT_EQ("../media/sounds/skid.ogg", car->skidSound.path);
    EXPECT_EQ("follow", car->followCamera);
    EXPECT_EQ("cockpit", car->cockpitCamera);
    EXPECT_EQ("Roadster/BrakeLight", car->brakeLightMaterial);
    // deleteCarDesc frees the description and clears the caller's handle, which the next line
    // checks.
    XMLParser::getInstance()->deleteCarDesc(car);
    EXPECT_FALSE(car);
}

TEST(CarFile, GearsIncludeTheFinalDrive)
{
    TempFolder folder;
    // With a final drive of 3.0: backward 2.0 × 3 = 6 and gears 2.5 × 3 = 7.5 and 1.5 × 3 = 4.5,
    // while the middle <G> without a ratio adds nothing; gearDown is not given, so it keeps its
    // default of 4000.
    const auto car = XMLParser::getInstance()->loadCar(folder.write(
        "car.xml", carFile("<Gearbox ratio=\"3.0\" backward=\"2.0\" gearUp=\"5000\"><G ratio=\"2.5\"/><G/><G ratio=\"1.5\"/></Gearbox>")));
    EXPECT_FLOAT_EQ(6.0f, car->vehicle.gearbox.backwardRatio);
    EXPECT_EQ((std::vector<float>{7.5f, 4.5f}), car->vehicle.gearbox.forwardRatios) << "a gear without a ratio adds none";
    EXPECT_FLOAT_EQ(5000.0f, car->vehicle.gearbox.gearUpRpm);
    EXPECT_FLOAT_EQ(4000.0f, car->vehicle.gearbox.gearDownRpm) << "the default stays";
    EXPECT_FLOAT_EQ(900.0f, car->vehicle.mass);
    EXPECT_FLOAT_EQ(0.2f, car->vehicle.airResistance);
}

TEST(CarFile, SoundEntriesAreReadByNameInAnyOrder)
{
    TempFolder folder;
    // Attributes and children are written out of the usual order: maxvalue before minvalue, and
    // fade-out before fade-in.
    const auto car = XMLParser::getInstance()->loadCar(folder.write(
        "car.xml",
        carFile("<Sounds><Motor><S maxvalue=\"4000\" minvalue=\"1000\" path=\"e.ogg\">"
                "<FadeOut end=\"4000\" start=\"3000\"/><FadeIn start=\"1000\" end=\"1500\"/>"
                "<PitchManipulator stdvalue=\"2000\" factor=\"0.0005\"/></S></Motor>"
                "<Skid><SoundFile path=\"skid.ogg\"/></Skid></Sounds>")));
    ASSERT_EQ(1u, car->motorSounds.size());
    const SoundDesc& s = car->motorSounds[0];
    EXPECT_EQ("e.ogg", s.path);
    EXPECT_FLOAT_EQ(1000.0f, s.minValue);
    EXPECT_FLOAT_EQ(4000.0f, s.maxValue) << "an attribute before the one asked for is not lost";
    EXPECT_TRUE(s.pitchControl);
    EXPECT_FLOAT_EQ(0.0005f, s.pitchFactor);
    EXPECT_FLOAT_EQ(2000.0f, s.standardValue);
    // Fade-in first, then fade-out, whatever their order in the file.
    EXPECT_EQ((std::vector<float>{1.0f / 500.0f, -1.0f / 1000.0f}), s.fadeSlopes);
    // The breakpoints are where the fade-in ends and where the fade-out starts.
    EXPECT_EQ((std::vector<float>{1500.0f, 3000.0f}), s.fadeBreakpoints);
    EXPECT_EQ("skid.ogg", car->skidSound.path);
    EXPECT_TRUE(car->terrainSound.path.empty()) << "an absent single sound means none";
}

TEST(CarFile, CamerasRolesAndTyresFollowTheirLookups)
{
    TempFolder folder;
    // The file puts <CamSetup> before <Cams> and <Tires> before <TireFunctions>. It gives one
    // camera no name and another smooth "True", and names a hood camera and a longitudinal
    // function that do not exist. It also adds a wheel with an unknown type, brakes "True" and an
    // unknown tyre set.
    const auto car = XMLParser::getInstance()->loadCar(folder.write(
        "car.xml",
        carFile("<CamSetup followCam=\"chase\" hoodCam=\"nowhere\"/>"
                "<Cams><C name=\"chase\" yaw=\"5\" smooth=\"true\"><Position x=\"-5\" y=\"2\"/><LookAt x=\"1\" y=\"0\" z=\"0\"/></C>"
                "<C yaw=\"1\"><Position/><LookAt/></C><C name=\"low\" smooth=\"True\"><Position/><LookAt/></C></Cams>"
                "<Tires><T name=\"t\" lateral=\"grip\" longitudinal=\"missing\"/></Tires>"
                "<TireFunctions><F name=\"grip\" extremumSlip=\"1\" extremumValue=\"0.9\" asymptoteSlip=\"4\" "
                "asymptoteValue=\"0.7\" stiffnessFactor=\"2\"/></TireFunctions>"
                "<Wheels>" + kWheel + "<Wheel type=\"hover\" hasbreaks=\"True\"><Position/><Mesh>w.mesh</Mesh><Tire>none</Tire></Wheel></Wheels>")));
    // Only chase and low remain: the unnamed camera is dropped, and the second <Cams> that carFile
    // appends is not read, or its follow camera would make three.
    EXPECT_EQ(2u, car->cameras.size()) << "a camera without a name is dropped";
    EXPECT_EQ("chase", car->followCamera) << "roles are read after the cameras";
    EXPECT_TRUE(car->hoodCamera.empty()) << "a role naming no camera stays empty";
    const CarCamDesc& chase = car->cameras.at("chase");
    EXPECT_TRUE(chase.smooth);
    EXPECT_FALSE(car->cameras.at("low").smooth) << "only \"true\" turns smoothing on";
    EXPECT_FLOAT_EQ(5.0f, chase.yawDegrees);
    // x and y come from the file; z is absent.
    EXPECT_EQ(Ogre::Vector3(-5, 2, 0), chase.position) << "a missing coordinate is 0";

    ASSERT_EQ(2u, car->vehicle.wheels.size());
    const WheelDesc& driven = car->vehicle.wheels[0];
    // A default-built function description gives the values that an unmatched lookup leaves in
    // place.
    const nxOgre::NxTireFunctionDesc standard;
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), driven.position);
    EXPECT_FLOAT_EQ(0.9f, driven.tires.lateral.extremumValue) << "functions are read before sets, whatever the order";
    EXPECT_FLOAT_EQ(standard.extremumValue, driven.tires.longitudinal.extremumValue) << "an unknown function leaves the default";
    const WheelDesc& odd = car->vehicle.wheels[1];
    EXPECT_EQ(Wheel::kFree, odd.type) << "an unknown type runs free";
    EXPECT_FALSE(odd.hasBrakes) << "only \"true\" gives brakes";
    EXPECT_FLOAT_EQ(standard.stiffnessFactor, odd.tires.lateral.stiffnessFactor) << "an unknown tyre set leaves the defaults";
}

TEST(CarFile, BadFilesAreRefusedNamingTheFileAndTheProblem)
{
    struct Case
    {
        const char* what;
        std::string content;  // empty: no file at all
        const char* problem;  // part of the message
    };
    const std::string wheels = "<Wheels>" + kWheel + "</Wheels>";
    // Each file breaks one rule of an otherwise valid car. The zero final ratio comes from a
    // <Gearbox> with no ratio attribute, and the unusable tyre curve has its extremum slip beyond
    // its asymptote slip.
    const Case cases[] = {
        {"missing file", "", "No such file or directory"},
        {"not XML", "<Car><Meshes>", "line"},
        {"wrong root", carFile("", "Truck"), "<Truck>"},
        {"no meshes", "<Car name=\"x\"/>", "<Meshes> is missing"},
        {"no physics mesh", "<Car><Meshes><Graphic>a.mesh</Graphic></Meshes></Car>", "<Physic> is missing"},
        {"empty graphic mesh", "<Car><Meshes><Graphic/><Physic>a</Physic></Meshes></Car>", "<Graphic> has no text"},
        {"comment in a list", carFile("<Wheels>" + kWheel + "<!-- spare -->" + "</Wheels>"), "a comment"},
        {"comment in a curve", carFile("<Motor><TorqueCurve><P x=\"1\" y=\"2\"/><!-- more --></TorqueCurve></Motor>"), "a comment"},
        {"fade of no length", carFile("<Sounds><Motor><S path=\"a.ogg\"><FadeIn start=\"900\" end=\"900\"/></S></Motor></Sounds>"),
         "must end after it starts"},
        {"reversed fade", carFile("<Sounds><Motor><S path=\"a.ogg\"><FadeOut start=\"900\" end=\"100\"/></S></Motor></Sounds>"),
         "must end after it starts"},
        {"sound without a path", carFile("<Sounds><Skid><SoundFile minvalue=\"1\"/></Skid></Sounds>"), "\"path\""},
        {"wheel without travel", carFile("<Wheels><Wheel suspension=\"0\"><Position/><Mesh>w</Mesh><Tire>t</Tire></Wheel></Wheels>"),
         "travel above 0"},
        {"wheel without radius", carFile("<Wheels><Wheel radius=\"0\"><Position/><Mesh>w</Mesh><Tire>t</Tire></Wheel></Wheels>"),
         "radius"},
        {"wheel without mesh", carFile("<Wheels><Wheel><Position/><Tire>t</Tire></Wheel></Wheels>"), "<Mesh> is missing"},
        {"wheel without position", carFile("<Wheels><Wheel><Mesh>w</Mesh><Tire>t</Tire></Wheel></Wheels>"), "<Position> is missing"},
        {"zero final ratio", carFile("<Gearbox backward=\"-3\"><G ratio=\"3\"/></Gearbox>" + wheels), "final drive"},
        {"camera without look-at", carFile("<Cams><C name=\"a\"><Position/></C></Cams>"), "<LookAt> is missing"},
        {"unusable tyre curve", carFile("<TireFunctions><F name=\"f\" extremumSlip=\"3\" asymptoteSlip=\"2\"/></TireFunctions>"),
         "extremumSlip"},
        {"mass not a number", "<Car mass=\"heavy\"><Meshes><Graphic>a</Graphic><Physic>b</Physic></Meshes></Car>", "not a number"},
        {"no cameras", carFile("", "Car", ""), "needs a follow camera"},
        {"follow role naming no camera", carFile("<Cams><C name=\"a\"><Position/><LookAt/></C></Cams><CamSetup followCam=\"b\"/>"),
         "needs a follow camera"},
        {"no mass", "<Car mass=\"0\"><Meshes><Graphic>a</Graphic><Physic>b</Physic></Meshes></Car>", "mass"},
    };
    // One folder serves all cases: each case writes bad.xml anew, and the missing-file case names
    // absent.xml, which is never written.
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = c.content.empty() ? folder.path() + "absent.xml" : folder.write("bad.xml", c.content);
        try
        {
            // Any return from loadCar is a failure; only DataFileError is caught, so another
            // exception fails the test too.
            XMLParser::getInstance()->loadCar(path);
            ADD_FAILURE() << "loaded";
        }
        catch (const DataFileError& error)
        {
            // The error carries the path as given, a fixed message for every car, and a problem
            // text that must contain the case's words.
            EXPECT_EQ(path, error.getFile());
            EXPECT_EQ("Unable to read car!", error.getMessage());
            EXPECT_NE(std::string::npos, error.getProblem().find(c.problem)) << error.what();
        }
    }
}

// The test passes whether the damaged file loads or is refused; a refusal must name the file.
TEST(CarFile, DamagedBytesNeverReadOutsideTheFile)
{
    // Found by fuzzing: with its UTF-8 decoding, the XML library read past its buffer here.
    const std::string path = std::string(QUILLMOR_TEST_DATA_DIR) + "/cars/tinyxml-overread.xml";
    try
    {
        XMLParser::getInstance()->loadCar(path);
    }
    catch (const DataFileError& error)
    {
        EXPECT_NE(std::string::npos, std::string(error.what()).find(path));
    }
}
