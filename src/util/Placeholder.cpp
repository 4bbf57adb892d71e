// Keeps the game library non-empty while its folders fill up.
namespace scrivel {
int GameLibraryVersion() { return 1; }
}  // namespace scrivel
