// The neural-network driver and its learning mode.
#include "ai/NNOperationalAI.h"

#include "GameEnding.h"
#include "LogStream.h"
#include "ai/AiCar.h"

namespace
{
// The networks' one input and one output go by these names. setInput, setOutput and getOutput drop
// or miss any name not declared in the constructor.
const char* const kSpeedInput = "speeddiff";
const char* const kSpeedOutput = "speedresult";
const char* const kSteerInput = "diffphi1";
const char* const kSteerOutput = "steerresult";
}

NNOperationalAI::NNOperationalAI(const std::string& speedNetwork_, const std::string& steerNetwork_,
                                 const std::string& speedTraining, const std::string& steerTraining)
    : OperationalAI("Neuronal Net"),
      speedNetworkFile(speedNetwork_),
      speedTrainingFile(speedTraining),
      steerNetworkFile(steerNetwork_),
      steerTrainingFile(steerTraining)
{
    steerController.setGains(0.07f, 0.03f, 0.02f);
    speedController.setGains(0.05f, 0.02f, 0.0f);
    // The names are declared before loading. load replaces the counts with the file's but keeps
    // these names, and run refuses when the two disagree.
    speedNetwork.addName(kSpeedInput, true);
    speedNetwork.addName(kSpeedOutput, false);
    steerNetwork.addName(kSteerInput, true);
    steerNetwork.addName(kSteerOutput, false);
    // A failed load leaves its reason in the problem string for the log and a LoadFailure for the
    // panel. The driver is still built.
    speedNetwork.load(speedNetworkFile, &speedProblem);
    steerNetwork.load(steerNetworkFile, &steerProblem);
    // The panel lines are set only after both loads, so they show each load's outcome.
    updateInfo();
}

bool NNOperationalAI::usable(const NeuronalNetwork& network)
{
    return network.hasNetwork() && network.getInputCount() == 1 && network.getOutputCount() == 1;
}

std::string NNOperationalAI::networkInfo(const NeuronalNetwork& network, const std::string& file) const
{
    if (learning || usable(network))
        return file;
    // The panel is narrow: the file's own name and a word.
    const std::string name = file.substr(file.find_last_of('/') + 1);
    switch (network.getLoadFailure())
    {
    case NeuronalNetwork::LoadFailure::Missing:
        return name + ": missing";
    case NeuronalNetwork::LoadFailure::Unreadable:
        return name + ": unreadable";
    case NeuronalNetwork::LoadFailure::Damaged:
        return name + ": damaged";
    // The network loaded but is still not usable, so its counts are not one input and one output.
    case NeuronalNetwork::LoadFailure::None:
        break;
    }
    return name + ": wrong size";
}

void NNOperationalAI::updateInfo()
{
    info1 = networkInfo(steerNetwork, steerNetworkFile);
    info2 = networkInfo(speedNetwork, speedNetworkFile);
}

NNOperationalAI::~NNOperationalAI()
{
    setLearning(false);
}

void NNOperationalAI::setLearning(bool on)
{
    if (learning && !on)
    {
        // The speed network is written first. A failure on it does not stop the steering file from
        // being tried.
        for (auto [network, file] : {std::pair<NeuronalNetwork*, const std::string*>{&speedNetwork, &speedTrainingFile},
                                     {&steerNetwork, &steerTrainingFile}})
        {
            // With no samples, the file is skipped, so an earlier session's data survives an empty
            // session.
            if (network->getSampleCount() == 0)
                continue;
            std::string error;
            if (network->writeTrainingFile(*file, &error))
                debugLog() << "Neural driver: " << network->getSampleCount() << " training samples written to "
                           << *file << std::endl;
            else
            {
                debugLog() << "Neural driver: training data not written: " << error << std::endl;
                GameEnding::noteFailedSave();
            }
        }
    }
    // The flag changes only after writing, because the write depends on the old value. The panel
    // lines are refreshed because learning mode shows plain paths.
    learning = on;
    updateInfo();
}

void NNOperationalAI::resetControllers()
{
    steerController.reset();
    speedController.reset();
}

void NNOperationalAI::update(float dtSeconds)
{
    if (!canDrive())
        return;
    drive(dtSeconds);
}

float NNOperationalAI::runNetwork(NeuronalNetwork& network, const char* input, float value, const char* output)
{
    network.setInput(input, value);
    // One flag covers both networks. After the first failed step nothing more is logged for this
    // driver, and that one report lists every network unusable at that moment.
    if (!(network.run() && usable(network)) && !unusableLogged)
    {
        unusableLogged = true;
        // Use holds references to members and to info1 and info2, so it is only valid inside this
        // block.
        struct Use
        {
            const NeuronalNetwork& network;
            const std::string& problem;
            const std::string& panelLine;
            const char* task;
        };
        const Use uses[] = {{steerNetwork, steerProblem, info1, "steer"},
                            {speedNetwork, speedProblem, info2, "accelerate or brake"}};
        for (const Use& use : uses)
            if (!usable(use.network))
                debugLog() << "Neural driver: " << use.panelLine << (use.problem.empty() ? "" : " (" + use.problem + ")")
                           << ", so it does not " << use.task << std::endl;
    }
    // A failed run leaves the stored output untouched. The value is then the previous step's, or 0
    // if none was ever set.
    return network.getOutput(output);
}

float NNOperationalAI::steeringOutput(float angleDegrees, float dtSeconds)
{
    // The controller is fed in both modes, so its state is current whenever learning is switched
    // on.
    steerController.addSample(angleDegrees, dtSeconds);
    const float pid = steerController.getOutput();
    if (learning)
    {
        steerNetwork.setInput(kSteerInput, angleDegrees);
        steerNetwork.setOutput(kSteerOutput, pid);
        steerNetwork.addTrainingSample();
        return pid;
    }
    const float steering = runNetwork(steerNetwork, kSteerInput, angleDegrees, kSteerOutput);
    // Example: a network output of 0.3 at 250 km/h steers 0.6. At 200 km/h or below it steers 0.3.
    return aiCar->getWheelSpeed() > kFastKmh ? steering * 2.0f : steering;
}

float NNOperationalAI::speedOutput(float speedErrorKmh, float dtSeconds)
{
    speedController.addSample(speedErrorKmh, dtSeconds);
    const float pid = speedController.getOutput();
    if (learning)
    {
        speedNetwork.setInput(kSpeedInput, speedErrorKmh);
        speedNetwork.setOutput(kSpeedOutput, pid);
        speedNetwork.addTrainingSample();
        return pid;
    }
    // Example: a network output of 0.4 becomes 0.6.
    return runNetwork(speedNetwork, kSpeedInput, speedErrorKmh, kSpeedOutput) * kSpeedOutputScale;
}
