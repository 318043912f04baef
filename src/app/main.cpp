// Placeholder entry until the launcher lands in this folder.
int main() { return 0; }
