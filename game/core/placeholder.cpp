// placeholder until the game core lands
namespace game {}
