package Shared is
end Shared;
