void Other()
{
    GStringPool::GetString(kAfterUndefined);
    GStringPool::GetString(921032);
    GStringPool::GetString(kConstID);
}
