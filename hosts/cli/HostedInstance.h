#pragma once
// Making a plug-in instance the way a host does.

#include <memory>

class Tidelark;

// Constructs an instance with every start-up step (the user preset of slot 0 included),
// then registers its host parameters as the host's initialisation does.
std::unique_ptr<Tidelark> MakeHostedInstance();
